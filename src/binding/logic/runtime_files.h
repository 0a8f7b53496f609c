// The files the runtime needs beside the program, by the names they are looked
// for (relative to the program's folder), in the order they are checked.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace binding {

constexpr wchar_t kCefLibraryName[] = L"libcef.dll";

// The 53 language codes of the runtime's locale packs.
const std::vector<std::wstring>& LocaleCodes();

// The library, its companion files, then "locales\<code>.pak" for every code.
std::vector<std::wstring> RequiredRuntimeFiles();

// Every name of files for which exists(name) is false, in the order given.
std::vector<std::wstring> MissingFiles(const std::vector<std::wstring>& files,
                                       const std::function<bool(const std::wstring&)>& exists);

}  // namespace binding
