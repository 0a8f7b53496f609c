/*
 * Decodes base64 images on one thread, with one waiting slot before the decoder and one ready slot
 * after it. Submit fills the waiting slot, Run empties it, decodes through WIC and fills the ready
 * slot, and TakeLatest swaps that out. A newer frame overwrites whatever its slot holds. lock_
 * guards both slots and the counters, and the callbacks run outside it.
 */
#include "chromium/frame_decoder.h"

#include <wincodec.h>

#include <optional>

#include "chromium/logic/base64.h"

namespace standin::chromium {

namespace {

template <class T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  // Hands out the raw pointer for a COM out-parameter without releasing an old value, so each
  // ComPtr is filled only once.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace

IWICImagingFactory* CreateImagingFactory() {
  IWICImagingFactory* factory = nullptr;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&factory));
  return factory;
}

bool DecodeImage(IWICImagingFactory* factory, const uint8_t* data, size_t size, Frame& frame) {
  if (!factory) return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> source;
  ComPtr<IWICFormatConverter> converter;
  // The stream reads the caller's bytes in place, so data must stay valid until CopyPixels below
  // has run.
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
      FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &source)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(source.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom)))
    return false;
  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return false;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  // Four bytes a pixel without row padding: 1920 x 1080 gives rows of 7,680 bytes and 8,294,400 in
  // total.
  frame.pixels.resize(static_cast<size_t>(width) * height * 4);
  return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(frame.pixels.size()),
                                         frame.pixels.data()));
}

FrameDecoder::FrameDecoder(std::function<void()> onReady, std::function<void(int)> onRelease)
    : onReady_(std::move(onReady)), onRelease_(std::move(onRelease)) {
  thread_ = std::thread([this] { Run(); });
}

FrameDecoder::~FrameDecoder() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Run tests stop_ before it takes a frame, so one still waiting is not decoded.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t FrameDecoder::Submit(std::string base64, int token) {
  std::optional<int> dropped;
  uint64_t serial;
  {
    std::lock_guard<std::mutex> lock(lock_);
    // If token 7 waits when 8 arrives, 7 is counted as skipped and released after the lock is
    // dropped, and 8 takes its place.
    if (hasPending_) {
      ++skipped_;
      dropped = pendingToken_;
    }
    pending_.swap(base64);
    pendingToken_ = token;
    pendingSerial_ = serial = ++serial_;
    hasPending_ = true;
  }
  wake_.notify_one();
  if (dropped) Release(*dropped);
  return serial;
}

void FrameDecoder::Release(int token) {
  if (onRelease_) onRelease_(token);
}

bool FrameDecoder::TakeLatest(Frame& frame) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!hasReady_) return false;
  std::swap(frame, ready_);
  hasReady_ = false;
  return true;
}

// Counts frames replaced before decoding as well as decoded ones replaced before TakeLatest
// fetched them.
uint64_t FrameDecoder::Skipped() const {
  std::lock_guard<std::mutex> lock(lock_);
  return skipped_;
}

void FrameDecoder::Run() {
  // COM is set up on this thread before the factory is made, and the factory is released before
  // CoUninitialize.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IWICImagingFactory* factory = CreateImagingFactory();
  std::string base64;
  std::vector<uint8_t> bytes;
  Frame work;
  for (;;) {
    int token;
    uint64_t serial;
    {
      std::unique_lock<std::mutex> lock(lock_);
      wake_.wait(lock, [this] { return stop_ || hasPending_; });
      if (stop_) break;
      // The swap leaves old text in pending_, so hasPending_ alone tells whether a frame waits.
      base64.swap(pending_);
      token = pendingToken_;
      serial = pendingSerial_;
      hasPending_ = false;
    }
    Release(token);  // the next frame is made while this one is decoded
    // A frame that fails to decode leaves ready_ untouched and does not call onReady_. Its token
    // has already been released, so the sender can go on.
    if (!DecodeBase64(base64, bytes) || !DecodeImage(factory, bytes.data(), bytes.size(), work)) continue;
    {
      std::lock_guard<std::mutex> lock(lock_);
      work.serial = serial;
      if (hasReady_) ++skipped_;  // the UI thread never took the one before
      // Buffers circulate between work, ready_ and the caller's frame, so pixel storage is reused
      // rather than copied.
      std::swap(work, ready_);
      hasReady_ = true;
    }
    if (onReady_) onReady_();
  }
  if (factory) factory->Release();
  CoUninitialize();
}

}  // namespace standin::chromium
