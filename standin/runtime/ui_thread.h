// The runtime's own UI thread: a message loop on a thread of its own, where the
// page engine lives and every callback to the embedder is made.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace standin {

class PageEngine;

namespace ui {

// Starts the thread and returns once it takes tasks. onReady runs on the
// thread once the page engine exists and readyHold (an event; null: none) is
// signalled. The handle is the caller's.
bool Start(std::function<void()> onReady, HANDLE readyHold);
// Runs the shutdown work on the thread (closing what is left), ends the thread
// and returns once it has ended, however long that takes. No message sent to
// the calling thread is served meanwhile.
void Stop(std::function<void()> shutdownWork);

bool Running();            // started and not stopping
bool OnUiThread();
// Runs task on the UI thread later; false if the thread does not take it.
// Taken until the shutdown work is done; a task taken but never run (queued at
// shutdown) is destroyed without running.
bool Post(std::function<void()> task);
// Runs task on the UI thread once delayMs have passed (Post when <= 0); the
// thread keeps serving messages meanwhile.
bool PostAfter(std::function<void()> task, int delayMs);
// Runs task on the UI thread once hold (an event; null: Post) is signalled;
// the thread keeps serving messages meanwhile, and onHeld runs on it when the
// wait begins. A task still held at shutdown is destroyed without running.
// The handle is the caller's and must outlive the thread.
bool PostWhenSignalled(std::function<void()> task, HANDLE hold, std::function<void()> onHeld);
// Runs task on the UI thread and waits for it (directly when already there).
bool Call(const std::function<void()>& task);

// Waits for handle (up to timeoutMs) while serving messages sent to this
// thread by others.
void WaitServingSentMessages(HANDLE handle, DWORD timeoutMs);

// The page engine (UI thread only).
PageEngine* Engine();

}  // namespace ui
}  // namespace standin
