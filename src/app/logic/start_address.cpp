/*
 * Walks past leading switches; with a count of 0 it returns 1.
 */
#include "app/logic/start_address.h"

namespace app {

int StartAddressIndex(int count, const std::function<std::wstring(int index)>& argument) {
  int i = 1;
  while (i <= count && argument(i).starts_with(L"--")) ++i;
  return i;
}

}  // namespace app
