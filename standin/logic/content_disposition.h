// A response's Content-Disposition header: whether it makes the response a
// download, and the file name it suggests.
#pragma once

#include <optional>
#include <string>

namespace standin {

// The suggested file name when the header says "attachment" (empty when it
// names none); nullopt when the response is no download. filename*=UTF-8''
// (percent-encoded) wins over filename=.
std::optional<std::wstring> AttachmentFileName(const std::wstring& disposition);

// The last segment of an address's path (no query), for a download the
// server names no file for.
std::wstring UrlFileName(const std::wstring& url);

}  // namespace standin
