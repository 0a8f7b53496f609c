// Runs the main thread's work on a fiber with a large stack. The executable's
// stack reserve is small, because every thread of every process started from
// it gets that reserve (many threads at a large size exhaust a 32-bit address
// space); the browser runtime's main thread needs more than it.
#pragma once

#include <cstddef>

// 4 MiB: what the browser runtime asks for its main thread.
constexpr size_t kMainFiberStackBytes = 4 * 1024 * 1024;

// Moves the calling thread onto a fiber whose stack reserves stackBytes, runs
// work(context) there and returns its result, back on the thread's own stack.
// When the thread cannot become a fiber, work runs on the thread's stack.
int RunOnFiberStack(int (*work)(void* context), void* context, size_t stackBytes);
