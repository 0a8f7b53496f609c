// The runtime objects handed to the embedder. Each hand-over is a new
// structure with its own count, every member filled: what an embedder like
// ours uses does the real thing, the rest records an unexpected call.
#pragma once

#include <memory>
#include <string>

#include "capi/cef_capi.h"
#include "logic/switches.h"

namespace standin {

cef_browser_t* NewBrowserObject(int id);
cef_browser_host_t* NewHostObject(int id);
cef_frame_t* NewFrameObject(int id);
cef_request_t* NewRequestObject(const std::wstring& url);
cef_request_context_t* NewRequestContextObject();
cef_sslinfo_t* NewSslInfoObject();

// A command line the embedder may change while usable (during the one call
// that hands it over).
struct CommandLineState {
  explicit CommandLineState(SwitchLine l) : line(std::move(l)) {}
  SwitchLine line;
  bool usable = true;
};
cef_command_line_t* NewCommandLineObject(std::shared_ptr<CommandLineState> state);

// How the embedder answered through a callback object.
struct CallbackAnswer {
  bool continued = false, cancelled = false;
};
cef_auth_callback_t* NewAuthCallbackObject(std::shared_ptr<CallbackAnswer> answer);
cef_callback_t* NewCallbackObject(std::shared_ptr<CallbackAnswer> answer);

// Releases an object the runtime was given as an argument.
template <class T>
void ReleaseArgument(T* object) {
  if (object) {
    auto* base = reinterpret_cast<cef_base_ref_counted_t*>(object);
    base->release(base);
  }
}

}  // namespace standin
