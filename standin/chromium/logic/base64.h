// Base64 as the DevTools protocol carries images (screencast frames, captures).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace standin::chromium {

// Decodes standard base64 (with or without '=' padding) into out, reusing its
// storage. False on a character outside the alphabet or a truncated group.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace standin::chromium
