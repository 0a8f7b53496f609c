// The runtime's browsers: each one a page view of the engine in a child window
// of the embedder's, with a renderer helper process of its own and the
// embedder's client answering for it.
#pragma once

#include <windows.h>

#include <string>

#include "runtime_api/cef_runtime_api.h"

namespace standin::browsers {

struct Request {
  HWND parent = nullptr;
  RECT bounds{};
  DWORD style = 0;
  std::wstring name;
  std::wstring url;
  cef_client_t client{};
  bool printingDisabled = false;
};

// UI thread: creates the browser, reports on_after_created.
void Create(const Request& request);
// UI thread: on_before_close, then the window goes.
void Close(int id);
// UI thread: at shutdown, every browser left goes without callbacks.
void DestroyAll();

// Any thread.
bool IsValid(int id);
HWND WindowOf(int id);
int Count();

// UI thread.
bool CanGoBack(int id);
void GoBack(int id);
void Print(int id);

// Tells every renderer started to end; returns without waiting for them.
void EndRenderers();

}  // namespace standin::browsers
