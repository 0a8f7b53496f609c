// Owners of the system's handles: each frees its handle the one right way
// when it goes out of scope, on every path.
#pragma once

#include <windows.h>

#include <utility>

namespace base {

// Holds a handle of type H that Free releases. The "no handle" value is
// Free::Invalid() where Free has one, else null.
template <class H, class Free>
class Scoped {
  static H Invalid() {
    if constexpr (requires { Free::Invalid(); }) return Free::Invalid();
    else return H{};
  }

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
  explicit operator bool() const { return handle_ != Invalid(); }
  H Release() { return std::exchange(handle_, Invalid()); }
  void Reset(H handle = Invalid()) {
    if (handle_ != Invalid()) Free()(handle_);
    handle_ = handle;
  }

 private:
  H handle_ = Invalid();
};

struct CloseHandleFree {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseFileFree : CloseHandleFree {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
};
struct FindCloseFree {
  void operator()(HANDLE h) const { FindClose(h); }
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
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
using ScopedFile = Scoped<HANDLE, CloseFileFree>;
// A search from FindFirstFileW, which gives INVALID_HANDLE_VALUE on failure.
using ScopedFind = Scoped<HANDLE, FindCloseFree>;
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

// A window's painting, from BeginPaint to EndPaint.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND wnd) : wnd_(wnd), dc_(BeginPaint(wnd, &ps_)) {}
  ~ScopedPaint() { EndPaint(wnd_, &ps_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  PAINTSTRUCT ps_{};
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

struct DeleteDCFree {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DestroyWindowFree {
  void operator()(HWND wnd) const { DestroyWindow(wnd); }
};
struct DestroyIconFree {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
// A memory DC from CreateCompatibleDC.
using ScopedDC = Scoped<HDC, DeleteDCFree>;
// A window its owner destroys, on the thread that made it.
using ScopedWindow = Scoped<HWND, DestroyWindowFree>;
// An icon loaded without LR_SHARED.
using ScopedIcon = Scoped<HICON, DestroyIconFree>;

}  // namespace base
