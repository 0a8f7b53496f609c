// Turns the page's encoded frames (JPEG or PNG, base64) into pixels on a
// thread of its own. Only the newest frame matters: one that arrives while
// another waits replaces it, so a slow moment never builds a backlog.
// A frame is released (its sender told it may send the next) when decoding
// starts or the frame is dropped: the sender then never works on frames that
// would only be dropped, and leaves the processor to the decoding.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin::chromium {

// Top-down 32-bit BGRA pixels.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint64_t serial = 0;  // its place among the frames submitted, from 1
};

// A WIC factory for the calling thread (COM initialised there); null on failure.
IWICImagingFactory* CreateImagingFactory();
// Decodes one image into frame, reusing its storage.
bool DecodeImage(IWICImagingFactory* factory, const uint8_t* data, size_t size, Frame& frame);

class FrameDecoder {
 public:
  // onReady runs on the decoding thread after each frame that TakeLatest can
  // take; onRelease(token) on any thread once a submitted frame is taken up
  // or dropped.
  explicit FrameDecoder(std::function<void()> onReady,
                        std::function<void(int)> onRelease = nullptr);
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // Any thread: queues a base64 image, dropping one not decoded yet; returns
  // the serial its frame will have.
  uint64_t Submit(std::string base64, int token = 0);
  // Swaps the newest decoded frame into frame (whose old buffer is reused).
  // False when nothing new came since the last call.
  bool TakeLatest(Frame& frame);
  // Frames given up without decoding because a newer one came.
  uint64_t Skipped() const;

 private:
  void Run();

  void Release(int token);

  std::function<void()> onReady_;
  std::function<void(int)> onRelease_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::string pending_;  // base64 waiting for the decoder
  bool hasPending_ = false;
  int pendingToken_ = 0;
  uint64_t pendingSerial_ = 0;
  Frame ready_;          // decoded, waiting for the UI thread
  bool hasReady_ = false;
  uint64_t skipped_ = 0;
  uint64_t serial_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace standin::chromium
