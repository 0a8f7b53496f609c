#include "runtime/thread_stack.h"

#include <windows.h>

namespace standin {

size_t CurrentStackReserve() {
  volatile char here = 0;
  MEMORY_BASIC_INFORMATION info{};
  if (!VirtualQuery(const_cast<char*>(&here), &info, sizeof info)) return 0;
  // The reservation is every region from its allocation base that shares it:
  // guard pages, committed and reserved parts alike.
  char* base = static_cast<char*>(info.AllocationBase);
  char* at = base;
  while (VirtualQuery(at, &info, sizeof info) && info.AllocationBase == base && info.RegionSize)
    at += info.RegionSize;
  return static_cast<size_t>(at - base);
}

}  // namespace standin
