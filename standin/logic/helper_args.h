// How the stand-in runtime reads a helper process's arguments and builds the
// command line of the renderer helper it starts per browser.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct HelperArgs {
  bool isHelper = false;         // a "--type=" argument was given
  std::wstring type;             // its value (the last one counts)
  unsigned long parentPid = 0;   // "--standin-parent=<pid>": the browser process
  unsigned long long parentHandle = 0;  // "--standin-parent-handle=<n>": inherited from it
  int browserId = 0;             // "--standin-browser=<id>"
};

// argv[0] is the program; switches compare without regard to letter case.
HelperArgs ParseHelperArgs(const std::vector<std::wstring>& argv);

// "<exe>" --type=renderer --standin-parent=<pid> --standin-parent-handle=<n>
// --standin-browser=<id>
std::wstring RendererCommandLine(const std::wstring& exePath, unsigned long parentPid,
                                 int browserId, unsigned long long parentHandle);

// The name of the event that tells a renderer its browser has closed.
std::wstring RendererCloseEventName(unsigned long parentPid, int browserId);

// A decimal integer (optional sign) filling the whole text, else fallback.
int ParseIntOr(const std::wstring& text, int fallback);

}  // namespace standin
