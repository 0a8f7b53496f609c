// Failures of the runtime that a test asks for, each by an environment
// variable read once (documented in standin/README.md): what a faulty or
// unusual runtime could do to the program.
#pragma once

#include <optional>

namespace standin::failures {

// STANDIN_CEF_REFUSE_CREATE=1: cef_browser_host_create_browser answers 0
// (after taking the client and context, which it releases).
bool RefuseCreateBrowser();
// STANDIN_CEF_NO_BEFORE_CLOSE=1: a closing browser goes without telling the
// embedder (no on_before_close).
bool WithholdBeforeClose();
// STANDIN_CEF_EXECUTE_RESULT=N (N >= 0): cef_execute_process answers N in
// the browser process too, as for a process the runtime has finished.
std::optional<int> BrowserProcessExecuteResult();
// STANDIN_CEF_TASKS_ON_CALLER=1: cef_post_task runs the task at once on the
// calling thread instead of the UI thread.
bool RunTasksOnCaller();
// STANDIN_CEF_REFUSE_TASKS=<event name>: until the named event is signalled,
// cef_post_task answers 0 and releases the task without running it, as for a
// thread that takes no more tasks.
bool RefuseTasks();
// STANDIN_CEF_ROOT_HELD=1: the root folder counts as held by another browser
// process: cef_initialize answers 0 and cef_get_exit_code 24, as for a second
// start on a folder in use (no process is told: there is none).
bool RootFolderHeld();

}  // namespace standin::failures
