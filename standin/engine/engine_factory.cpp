// Picks the page engine: STANDIN_CEF_ENGINE=text|chromium, else Chromium when
// it is installed, else the text view. A Chromium that fails to start falls
// back to the text view, so the runtime always has an engine.
#include "chromium/chromium_engine.h"
#include "engine/page_engine.h"
#include "runtime/trace.h"
#include "text/text_engine.h"

namespace standin {

std::unique_ptr<PageEngine> CreatePageEngine() {
  std::wstring choice = EnvString(L"STANDIN_CEF_ENGINE");
  bool chromium = choice == L"chromium" || (choice.empty() && ChromiumInstalled());
  if (chromium) {
    if (auto engine = CreateChromiumEngine()) {
      Trace("engine", "name=chromium");
      return engine;
    }
    Trace("engine", "name=text fallback=1");
  } else {
    Trace("engine", "name=text");
  }
  return CreateTextEngine();
}

}  // namespace standin
