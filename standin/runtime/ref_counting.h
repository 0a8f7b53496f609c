// Reference counting on both sides of the interface.
// - Runtime objects (browser, host, frame, ...): each hand-over is a new
//   structure with its own count, from 1. Released structures are never freed
//   (tombstones), so a release below zero is counted instead of crashing, and
//   cef_shutdown reports every count that did not come back to zero.
// - Program objects (app, client, handlers, tasks): every reference the
//   runtime takes is booked until it releases it, so what it still holds at
//   shutdown is reported too.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "capi/cef_capi.h"

namespace standin {

// ---- runtime objects ---------------------------------------------------------

struct RefCount {
  std::atomic<int> refs{1};
  std::atomic<int> underflows{0};
  const char* type = "";
};

// A runtime object: the interface structure first (the pointer handed out),
// its count right after it, then what the object needs to know (Data).
template <class T, class Data>
struct RuntimeObject {
  T cef;
  RefCount* count;
  Data data;
};

RefCount* NewRefCount(const char* type);       // booked for the balance
// An object whose count reached zero is used again (its structure is a tombstone here).
void TraceUseAfterRelease(const RefCount* count, const char* member);
void FillBase(cef_base_ref_counted_t* base, size_t size);
// Whether every member after the base was filled (traced when not).
void CheckFilled(const void* object, size_t size, const char* type);

template <class T, class Data>
RuntimeObject<T, Data>* NewRuntimeObject(const char* type, Data data) {
  using Object = RuntimeObject<T, Data>;
  static_assert(offsetof(Object, count) == sizeof(T), "count right after the structure");
  auto* object = new Object{T{}, NewRefCount(type), std::move(data)};
  FillBase(reinterpret_cast<cef_base_ref_counted_t*>(&object->cef), sizeof(T));
  return object;
}

// Traces use_after_release when the object of count has no reference left.
void CheckAlive(const RefCount* count, const char* member);

// What the object of self knows (every member but the base's reads it).
template <class Data, class T>
Data& DataOf(T* self, const char* member = "") {
  auto* object = reinterpret_cast<RuntimeObject<T, Data>*>(self);
  CheckAlive(object->count, member);
  return object->data;
}

// Writes the ref_leak / ref_underflow / program_ref_held lines and the
// refs_balance summary.
void TraceBalance();

// ---- program objects ---------------------------------------------------------

template <class T>
cef_base_ref_counted_t* BaseOf(T* object) {
  return reinterpret_cast<cef_base_ref_counted_t*>(object);
}

void BookProgramRef(cef_base_ref_counted_t* object, const char* type);
// A program object that was handed to the program with a reference it must
// release (on_before_popup's client): the runtime keeps a reference of its
// own, not booked, to look at the end of the process whether the program
// still holds any.
void WatchProgramRelease(cef_base_ref_counted_t* object, const char* type);
// At the end of a process that shut the runtime down: a program_object_kept
// line for each watched object the program still holds.
void TraceKeptProgramObjects();
// Releases one reference the runtime holds on a program object.
void ReleaseProgramRef(cef_base_ref_counted_t* object);
void AddProgramRef(cef_base_ref_counted_t* object, const char* type);

// One reference on a program object that the runtime holds, released when
// the holder goes. Takes over a reference already given (an argument or a
// getter's result).
template <class T>
class Held {
 public:
  Held() = default;
  Held(T* object, const char* type) : object_(object) {
    if (object_) BookProgramRef(BaseOf(object_), type);
  }
  Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Held& operator=(Held&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~Held() { Reset(); }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_) ReleaseProgramRef(BaseOf(std::exchange(object_, nullptr)));
  }

 private:
  T* object_ = nullptr;
};

// A member of a program object, or null when it is null or lies beyond the
// object's base.size (the runtime then takes its default).
template <class T, class F>
F MemberOf(T* object, F T::*member) {
  if (!object) return nullptr;
  size_t offset = static_cast<size_t>(reinterpret_cast<const char*>(&(object->*member)) -
                                      reinterpret_cast<const char*>(object));
  if (offset + sizeof(F) > BaseOf(object)->size) return nullptr;
  return object->*member;
}

// Calls a getter of a program object (when it has one) and holds its result,
// which the holder releases after use.
template <class T, class F>
auto Fetch(T* object, F T::*getter, const char* type) {
  using Result = std::remove_pointer_t<decltype(std::declval<F>()(object))>;
  F fn = MemberOf(object, getter);
  return Held<Result>(fn ? fn(object) : nullptr, type);
}

}  // namespace standin
