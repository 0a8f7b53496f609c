// The program starts the runtime on its large main stack: the thread that
// calls cef_initialize runs on a stack of at least the fiber's 4 MiB, far
// beyond the executable's own reserve.
#include <gtest/gtest.h>

#include <string>

#include "app/main_fiber.h"
#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

// The stack reserve written in the program's executable.
size_t ExecutableStackReserve(const std::wstring& program) {
  HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return 0;
  // A data-file mapping: the low bits of the handle mark it, the headers follow.
  auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const size_t reserve = nt->OptionalHeader.SizeOfStackReserve;
  FreeLibrary(image);
  return reserve;
}

TEST(RuntimeStack, TheRuntimeStartsOnTheProgramsLargeStack) {
  Trace trace;
  auto app = Launch(Program(), StartWith(L"about:blank", {trace.Env()}));
  ASSERT_TRUE(app);
  ASSERT_TRUE(trace.WaitFor("initialize"));
  const auto stacks = trace.Events("initialize_stack");
  ASSERT_EQ(stacks.size(), 1u);
  EXPECT_EQ(TraceField(stacks[0], "pid"), std::to_string(app->pid()));
  const size_t reserve = std::stoull(TraceField(stacks[0], "reserve"));
  EXPECT_GE(reserve, kMainFiberStackBytes);
  const size_t ownReserve = ExecutableStackReserve(Program());
  ASSERT_NE(ownReserve, 0u);
  EXPECT_LT(ownReserve, kMainFiberStackBytes) << "the test shows nothing if the executable's own stack is as large";
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
