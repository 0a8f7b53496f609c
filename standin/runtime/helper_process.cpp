#include "runtime/helper_process.h"

#include <windows.h>

#include <cwctype>

#include "logic/trace_format.h"
#include "runtime/trace.h"

namespace standin {

// The browser process, to wait on: the handle it gave us by inheritance (it
// names exactly that process, even once it has ended), else its id.
static HANDLE OpenBrowserProcess(const HelperArgs& args) {
  auto inherited = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(args.parentHandle));
  if (inherited && WaitForSingleObject(inherited, 0) != WAIT_FAILED) return inherited;
  return OpenProcess(SYNCHRONIZE, FALSE, args.parentPid);
}

// A renderer started by the runtime lives as long as its browser: until the
// browser process ends or tells it its browser has closed.
static void RunRenderer(const HelperArgs& args) {
  HANDLE waits[2];
  DWORD count = 0;
  if (HANDLE parent = OpenBrowserProcess(args)) waits[count++] = parent;
  else return;  // the browser process is already gone
  if (HANDLE closed = OpenEventW(SYNCHRONIZE, FALSE,
                                 RendererCloseEventName(args.parentPid, args.browserId).c_str()))
    waits[count++] = closed;
  WaitForMultipleObjects(count, waits, FALSE, INFINITE);
  for (DWORD i = 0; i < count; ++i) CloseHandle(waits[i]);
}

int RunHelper(const HelperArgs& args, const std::vector<std::wstring>& argv) {
  std::wstring kind = args.type;
  for (auto& c : kind) c = static_cast<wchar_t>(std::towlower(c));
  Trace("helper_begin", "type=" + Utf8(args.type) + " argv=" + JoinArgs(argv));
  if (kind == L"renderer" && args.parentPid != 0) RunRenderer(args);
  int code = EnvInt(L"STANDIN_CEF_HELPER_EXIT", 0);
  Trace("execute_process", "type=" + Utf8(args.type) + " ret=" + std::to_string(code) +
                               " argv=" + JoinArgs(argv));
  return code;
}

}  // namespace standin
