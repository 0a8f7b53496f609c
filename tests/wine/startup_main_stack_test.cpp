// The entry point runs the program on a fiber with a 4 MiB stack, because the
// executable's own stack reserve is kept small for every other thread. The
// same function the entry point uses runs work here that needs far more stack
// than an executable's reserve gives, and hands its result back.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/main_fiber.h"

namespace {

constexpr size_t kFrameBytes = 4096;
constexpr size_t kDeepBytes = 3 * 1024 * 1024;  // well beyond 0x80000, and beyond this program's own reserve

// Uses about kFrameBytes of stack per level; returns the number of levels.
__attribute__((noinline)) int Recurse(int levels) {
  volatile char frame[kFrameBytes];
  frame[0] = static_cast<char>(levels);
  frame[kFrameBytes - 1] = frame[0];
  if (levels == 0) return 0;
  return Recurse(levels - 1) + 1 + (frame[kFrameBytes - 1] - frame[0]);
}

struct Work {
  int levels = 0;
  ULONG_PTR stackLow = 0, stackHigh = 0;
  BOOL onFiber = FALSE;
};

int DeepWork(void* context) {
  auto* work = static_cast<Work*>(context);
  GetCurrentThreadStackLimits(&work->stackLow, &work->stackHigh);
  work->onFiber = IsThreadAFiber();
  return Recurse(work->levels);
}

SIZE_T OwnStackReserve() {
  auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfStackReserve;
}

TEST(MainStack, DeepWorkCompletesOnTheFiberAndItsResultComesBack) {
  ASSERT_GT(kDeepBytes, OwnStackReserve()) << "the work must not fit the thread's own stack";
  Work work;
  work.levels = static_cast<int>(kDeepBytes / kFrameBytes);
  const int result = RunOnFiberStack(&DeepWork, &work, kMainFiberStackBytes);
  EXPECT_EQ(result, work.levels);
  EXPECT_TRUE(work.onFiber);
  EXPECT_GE(work.stackHigh - work.stackLow, kMainFiberStackBytes);
  // Back on the thread's own stack, no longer a fiber.
  EXPECT_FALSE(IsThreadAFiber());
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  EXPECT_LE(high - low, OwnStackReserve());
}

// A second run (a thread can become a fiber again) gives its own result.
TEST(MainStack, EveryRunHandsBackItsOwnResult) {
  for (int levels : {0, 1, 100}) {
    Work work;
    work.levels = levels;
    EXPECT_EQ(RunOnFiberStack(&DeepWork, &work, kMainFiberStackBytes), levels);
  }
}

}  // namespace
