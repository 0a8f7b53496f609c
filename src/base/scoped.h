// Owners of the system's handles: each frees its handle the one right way
// when it goes out of scope, on every path.
#pragma once

#include <windows.h>

#include <utility>

namespace base {

// Holds a handle of type H that Free releases; Invalid is the "no handle" value.
template <class H, class Free, H Invalid = H{}>
class Scoped {
 public:
  Scoped() = default;
  explicit Scoped(H handle) : handle_(handle) {}
  ~Scoped() { Reset(); }
  Scoped(Scoped&& other) noexcept : handle_(other.Release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != Invalid; }
  H Release() { return std::exchange(handle_, Invalid); }
  void Reset(H handle = Invalid) {
    if (handle_ != Invalid) Free()(handle_);
    handle_ = handle;
  }

 private:
  H handle_ = Invalid;
};

struct CloseHandleFree {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct FindCloseFree {
  void operator()(HANDLE h) const { FindClose(h); }
};
struct DeleteObjectFree {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct LocalFreeFree {
  void operator()(void* p) const { LocalFree(p); }
};

// A kernel object (process, thread, event...); CreateThread and OpenProcess give null on failure.
using ScopedHandle = Scoped<HANDLE, CloseHandleFree>;
// A file from CreateFileW, which gives INVALID_HANDLE_VALUE on failure.
struct ScopedFile : Scoped<HANDLE, CloseHandleFree, INVALID_HANDLE_VALUE> {
  using Scoped::Scoped;
};
// A search from FindFirstFileW.
struct ScopedFind : Scoped<HANDLE, FindCloseFree, INVALID_HANDLE_VALUE> {
  using Scoped::Scoped;
};
// A font, brush, bitmap or other GDI object the program created.
template <class G>
using ScopedGdi = Scoped<G, DeleteObjectFree>;
// Memory the system allocated for us with LocalAlloc.
template <class T>
using ScopedLocal = Scoped<T*, LocalFreeFree>;

// The device context of a window (GetDC), given back with ReleaseDC.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
  ~ScopedGetDC() {
    if (dc_) ReleaseDC(wnd_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// An object selected into a DC, put back when the scope ends.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~ScopedSelect() { SelectObject(dc_, old_); }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace base
