#include "chromium/chromium_engine.h"

namespace standin {

// Placeholder until the engine lands: no Chromium engine yet.
bool ChromiumInstalled() { return false; }
std::unique_ptr<PageEngine> CreateChromiumEngine() { return nullptr; }

}  // namespace standin
