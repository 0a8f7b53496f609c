/*
 * Reduces a server's suggestion to one usable file name by cutting and then checking it; the order
 * matters, since each cut can expose something a later step must handle.
 */
#include "binding/logic/download_name.h"

#include <algorithm>
#include <cwctype>

namespace binding {
namespace {

constexpr wchar_t kDefaultName[] = L"download";

bool Forbidden(wchar_t c) { return c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, whatever follows a dot.
bool IsDeviceName(const std::wstring& name) {
  // Cut at the first dot, then stripped of blanks: "con .txt" gives "con " and then "con", a
  // device name.
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
  return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
         stem[3] <= L'9';
}

}  // namespace

std::wstring SafeDownloadName(const std::wstring& suggested) {
  const size_t slash = suggested.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? suggested : suggested.substr(slash + 1);
  name.erase(std::remove_if(name.begin(), name.end(), Forbidden), name.end());
  // Windows drops trailing dots and blanks; leading blanks only confuse.
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  // An empty name passes through unharmed: nothing is found, and erasing up to npos leaves it
  // empty.
  name.erase(0, name.find_first_not_of(L' '));
  if (name.empty()) return kDefaultName;
  // Checked last because the cuts can produce a device name: "nul?" becomes "nul" and is returned
  // as "_nul".
  if (IsDeviceName(name)) return L"_" + name;
  return name;
}

std::wstring DownloadFailedText(const std::wstring& fileName) {
  return L"N\u00e3o foi poss\u00edvel salvar o arquivo \"" + fileName + L"\".";
}

}  // namespace binding
