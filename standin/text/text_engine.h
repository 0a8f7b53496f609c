// The text view: a small, quick, deterministic page engine. It fetches pages
// with WinHTTP and shows their title, text and links in plain windows.
#pragma once

#include <memory>

#include "engine/page_engine.h"

namespace standin {

std::unique_ptr<PageEngine> CreateTextEngine();

}  // namespace standin
