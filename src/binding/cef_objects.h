// Small helpers for the runtime's reference-counted C objects and strings, so
// that each object of the program is a few lines:
// - NewCefObject makes a program object (an interface structure beginning with
//   cef_base_ref_counted_t) with one reference, an atomic count, base.size set
//   to the structure's size, and C++ state that is deleted with the object on
//   its last release;
// - CefRef holds one reference to a runtime object (or a program object) and
//   releases it when it goes;
// - CefText and the readers convert between std::wstring and cef_string_t.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "capi/cef_capi.h"

namespace binding {

// ---- references --------------------------------------------------------------

template <class T>
cef_base_ref_counted_t* BaseOf(T* object) {
  return reinterpret_cast<cef_base_ref_counted_t*>(object);
}

template <class T>
void AddRef(T* object) {
  if (object) BaseOf(object)->add_ref(BaseOf(object));
}

template <class T>
void Release(T* object) {
  if (object) BaseOf(object)->release(BaseOf(object));
}

// One reference to an object, released when the holder goes.
template <class T>
class CefRef {
 public:
  CefRef() = default;
  // Takes over a reference the caller already has (an argument, a result).
  static CefRef Adopt(T* object) {
    CefRef ref;
    ref.object_ = object;
    return ref;
  }
  // Adds a reference of its own.
  static CefRef Share(T* object) {
    AddRef(object);
    return Adopt(object);
  }
  CefRef(CefRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  CefRef& operator=(CefRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  CefRef(const CefRef&) = delete;
  CefRef& operator=(const CefRef&) = delete;
  ~CefRef() { Reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference over (to a callee that takes it, or to a caller).
  T* Pass() { return std::exchange(object_, nullptr); }
  void Reset() { Release(std::exchange(object_, nullptr)); }

 private:
  T* object_ = nullptr;
};

// ---- objects of the program --------------------------------------------------

// The memory of one program object: the interface first, so that the pointer
// the runtime holds is the block's own.
template <class Struct, class State>
struct CefObjectBlock {
  Struct api;
  std::atomic<int> refs;
  State* state;
};

template <class Struct, class State>
CefObjectBlock<Struct, State>* BlockOf(cef_base_ref_counted_t* base) {
  return reinterpret_cast<CefObjectBlock<Struct, State>*>(base);
}

template <class Struct, class State>
void CEF_CALLBACK ObjectAddRef(cef_base_ref_counted_t* self) {
  BlockOf<Struct, State>(self)->refs.fetch_add(1, std::memory_order_relaxed);
}

template <class Struct, class State>
int CEF_CALLBACK ObjectRelease(cef_base_ref_counted_t* self) {
  auto* block = BlockOf<Struct, State>(self);
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return 0;
  delete block->state;
  delete block;
  return 1;
}

template <class Struct, class State>
int CEF_CALLBACK ObjectHasOneRef(cef_base_ref_counted_t* self) {
  return BlockOf<Struct, State>(self)->refs.load(std::memory_order_acquire) == 1;
}

template <class Struct, class State>
int CEF_CALLBACK ObjectHasAtLeastOneRef(cef_base_ref_counted_t* self) {
  return BlockOf<Struct, State>(self)->refs.load(std::memory_order_acquire) >= 1;
}

// A new object with one reference (the caller's). fill sets the members the
// program implements; every other member stays NULL (the runtime's default).
template <class Struct, class State>
Struct* NewCefObject(std::unique_ptr<State> state, void (*fill)(Struct*)) {
  auto* block = new CefObjectBlock<Struct, State>{};
  block->refs.store(1);
  block->state = state.release();
  cef_base_ref_counted_t& base = *BaseOf(&block->api);
  base.size = sizeof(Struct);
  base.add_ref = &ObjectAddRef<Struct, State>;
  base.release = &ObjectRelease<Struct, State>;
  base.has_one_ref = &ObjectHasOneRef<Struct, State>;
  base.has_at_least_one_ref = &ObjectHasAtLeastOneRef<Struct, State>;
  fill(&block->api);
  return &block->api;
}

// The C++ state of a program object made by NewCefObject.
template <class State, class Struct>
State& StateOf(Struct* self) {
  return *BlockOf<Struct, State>(BaseOf(self))->state;
}

// ---- strings -----------------------------------------------------------------

// A cef_string_t that views a copy of a std::wstring (the runtime copies what
// it is given during the call; the string frees nothing).
class CefText {
 public:
  explicit CefText(std::wstring text = L"") : text_(std::move(text)) {}
  CefText(const CefText&) = delete;
  CefText& operator=(const CefText&) = delete;
  const cef_string_t* get() {
    value_.str = reinterpret_cast<char16_t*>(text_.data());
    value_.length = text_.size();
    value_.dtor = nullptr;
    return &value_;
  }

 private:
  std::wstring text_;
  cef_string_t value_{};
};

// A view of a string that lives elsewhere (settings hold these).
cef_string_t CefStringView(const std::wstring& text);

// The text of a string handed to us; NULL is empty.
std::wstring FromCefString(const cef_string_t* text);
// The text of a string returned to us, which is freed here.
std::wstring TakeUserFreeString(cef_string_userfree_t text);

}  // namespace binding
