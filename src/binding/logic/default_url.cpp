/*
 * Moves two indexes inward from the ends, so blanks inside the address stay and all-blank input
 * meets in the middle.
 */
#include "binding/logic/default_url.h"

namespace binding {

std::wstring NormalizeDefaultUrl(const std::wstring& url) {
  size_t first = 0, last = url.size();
  while (first < last && url[first] <= 32) ++first;
  while (last > first && url[last - 1] <= 32) --last;
  return first == last ? L"about:blank" : url.substr(first, last - first);
}

}  // namespace binding
