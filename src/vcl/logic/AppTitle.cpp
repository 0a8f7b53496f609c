/*
 * Cuts the title out of a path: "C:\Apps\MIREL.Rel.exe" gives "Mirel".
 */
#include "vcl/logic/AppTitle.h"

#include <cwctype>

std::wstring ApplicationTitleFromPath(const std::wstring& exePath) {
  const size_t slash = exePath.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? exePath : exePath.substr(slash + 1);
  // Without a dot, find returns npos and substr keeps everything.
  name = name.substr(0, name.find(L'.'));
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<wchar_t>(std::towlower(name[i]));
  return name;
}
