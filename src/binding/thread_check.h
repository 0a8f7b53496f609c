// Where the binding's work may run. The runtime calls its handlers and runs
// its tasks on its UI thread (not the main thread: the runtime runs its own
// message loop); the program's windows, the runtime object and the browsers'
// requests and commands belong to the main thread. A call on the wrong thread
// is a fault of the program: it is reported on the debugger output
// ("<operation> error : called on the wrong thread, ...") and the work is
// not done. The checks are cheap and stay on in every build.
#pragma once

namespace binding {

// The calling thread becomes the main thread (the runtime object's start).
void SetMainThread();

// True on the runtime's UI thread (its own answer, while it runs); else reported.
bool OnUiThread(const wchar_t* operation);
// True on the main thread; else reported.
bool OnMainThread(const wchar_t* operation);

}  // namespace binding
