// The stack the calling thread runs on, as the runtime would find it.
#pragma once

#include <cstddef>

namespace standin {

// The size of the whole reservation that holds the current stack pointer
// (a thread's stack, or a fiber's), in bytes.
size_t CurrentStackReserve();

}  // namespace standin
