// The page engine that renders with Chromium, driven over the DevTools protocol.
#pragma once

#include <memory>

#include "engine/page_engine.h"

namespace standin {

// True when a Chromium-family browser is installed where this engine looks.
bool ChromiumInstalled();
// Null when Chromium cannot be started.
std::unique_ptr<PageEngine> CreateChromiumEngine();

}  // namespace standin
