#include "runtime/ui_thread.h"

#include <ole2.h>

#include <atomic>
#include <map>
#include <vector>

#include "engine/modal_dialogs.h"
#include "engine/page_engine.h"
#include "runtime/trace.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin::ui {
namespace {

constexpr UINT WM_RUN_TASK = WM_APP + 1;    // lParam: std::function<void()>* (deleted here)
constexpr UINT WM_CALL_TASK = WM_APP + 2;   // lParam: const std::function<void()>* (caller's)
constexpr UINT WM_STOP = WM_APP + 3;        // lParam: std::function<void()>* (deleted here)
constexpr UINT_PTR kReadyTimer = 1;
constexpr UINT_PTR kHoldTimer = 2;  // looks at the held tasks' events
constexpr UINT kHoldPollMs = 10;
constexpr UINT_PTR kFirstDelayedTimer = 3;  // delayed tasks: one timer each

std::atomic<bool> g_running{false};
std::atomic<bool> g_accepting{false};  // takes tasks until the shutdown work is done
std::atomic<DWORD> g_threadId{0};
HWND g_window = nullptr;
HANDLE g_thread = nullptr;
// Never destroyed with the library: the UI thread ends it at shutdown, and a
// process that ends without shutdown must not wait for it (Chromium's engine
// would wait for Chromium to close) while the library unloads.
auto& g_engine = *new std::unique_ptr<PageEngine>;
std::function<void()> g_onReady;
HANDLE g_readyHold = nullptr;
HANDLE g_started = nullptr;
struct HeldTask {
  HANDLE hold;
  std::function<void()> task;
};
std::vector<HeldTask> g_held;  // UI thread only, in the order they were held
std::map<UINT_PTR, std::function<void()>> g_delayed;  // UI thread only
UINT_PTR g_nextDelayedTimer = kFirstDelayedTimer;

bool Signalled(HANDLE event) { return !event || WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// Runs what its event lets go, in order; the timer runs while anything waits.
void RunReleasedTasks(HWND hwnd) {
  if (g_onReady && Signalled(g_readyHold)) {
    auto ready = std::move(g_onReady);
    g_onReady = nullptr;
    ready();
  }
  for (size_t i = 0; i < g_held.size();) {
    if (!Signalled(g_held[i].hold)) {
      ++i;
      continue;
    }
    auto task = std::move(g_held[i].task);
    g_held.erase(g_held.begin() + static_cast<std::ptrdiff_t>(i));
    task();
  }
  if (!g_onReady && g_held.empty()) KillTimer(hwnd, kHoldTimer);
}

// Tasks still queued at shutdown never run: they are destroyed (a task of the
// embedder is released then).
void DropQueuedTasks(HWND hwnd) {
  KillTimer(hwnd, kHoldTimer);
  g_held.clear();
  g_delayed.clear();
  MSG msg;
  while (PeekMessageW(&msg, hwnd, WM_RUN_TASK, WM_RUN_TASK, PM_REMOVE))
    delete reinterpret_cast<std::function<void()>*>(msg.lParam);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_RUN_TASK: {
      std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
      (*task)();
      return 0;
    }
    case WM_CALL_TASK:
      (*reinterpret_cast<const std::function<void()>*>(lp))();
      return 1;
    case WM_TIMER:
      if (wp == kReadyTimer) {
        KillTimer(hwnd, kReadyTimer);
        if (!Signalled(g_readyHold)) {
          Trace("ready_held");
          SetTimer(hwnd, kHoldTimer, kHoldPollMs, nullptr);
          return 0;
        }
        RunReleasedTasks(hwnd);
      } else if (wp == kHoldTimer) {
        RunReleasedTasks(hwnd);
      } else if (auto task = g_delayed.extract(wp)) {
        KillTimer(hwnd, wp);
        task.mapped()();
      }
      return 0;
    case WM_STOP: {
      // A modal dialog's loop is running under us: cancel it and come back
      // once it has returned, so no view is destroyed beneath it.
      if (ModalDialogsOpen()) {
        CancelModalDialogs();
        PostMessageW(hwnd, WM_STOP, wp, lp);
        Sleep(10);
        return 0;
      }
      std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lp));
      if (*work) (*work)();
      g_accepting = false;
      if (g_engine) g_engine->Shutdown();
      g_engine.reset();
      KillTimer(hwnd, kReadyTimer);
      g_onReady = nullptr;  // a readiness still held is never reported
      DropQueuedTasks(hwnd);
      DestroyWindow(hwnd);
      g_window = nullptr;
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

DWORD WINAPI ThreadMain(void*) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"StandinRuntimeUi";
  RegisterClassW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             instance, nullptr);
  g_threadId = GetCurrentThreadId();
  g_running = g_window != nullptr;
  g_accepting = g_running.load();
  SetEvent(g_started);
  if (!g_window) return 1;

  OleInitialize(nullptr);  // the common print dialog wants COM on its thread
  g_engine = CreatePageEngine();
  SetTimer(g_window, kReadyTimer, USER_TIMER_MINIMUM, nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  OleUninitialize();
  return 0;
}

}  // namespace

void WaitServingSentMessages(HANDLE handle, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return;
    DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool Start(std::function<void()> onReady, HANDLE readyHold) {
  g_onReady = std::move(onReady);
  g_readyHold = readyHold;
  g_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_thread = CreateThread(nullptr, 0, ThreadMain, nullptr, 0, nullptr);
  if (!g_thread) return false;
  WaitForSingleObject(g_started, 10000);
  return g_running;
}

void Stop(std::function<void()> shutdownWork) {
  if (!g_thread) return;
  bool wasRunning = g_running.exchange(false);
  if (wasRunning && g_window)
    PostMessageW(g_window, WM_STOP, 0,
                 reinterpret_cast<LPARAM>(new std::function<void()>(std::move(shutdownWork))));
  // As the runtime joins its threads: no message of the caller's is served,
  // and there is no time limit (a thread that sends to the caller waits for ever).
  WaitForSingleObject(g_thread, INFINITE);
  CloseHandle(g_thread);
  g_thread = nullptr;
}

bool Running() { return g_running; }
bool OnUiThread() { return g_threadId != 0 && GetCurrentThreadId() == g_threadId; }

bool Post(std::function<void()> task) {
  if (!g_accepting || !g_window) return false;
  auto* owned = new std::function<void()>(std::move(task));
  if (PostMessageW(g_window, WM_RUN_TASK, 0, reinterpret_cast<LPARAM>(owned))) return true;
  delete owned;
  return false;
}

bool PostAfter(std::function<void()> task, int delayMs) {
  if (delayMs <= 0) return Post(std::move(task));
  return Post([task = std::move(task), delayMs]() mutable {
    const UINT_PTR timer = g_nextDelayedTimer++;
    g_delayed[timer] = std::move(task);
    SetTimer(g_window, timer, static_cast<UINT>(delayMs), nullptr);
  });
}

bool PostWhenSignalled(std::function<void()> task, HANDLE hold, std::function<void()> onHeld) {
  if (!hold) return Post(std::move(task));
  return Post([task = std::move(task), hold, onHeld = std::move(onHeld)]() mutable {
    if (Signalled(hold)) {
      task();
      return;
    }
    g_held.push_back({hold, std::move(task)});
    if (onHeld) onHeld();
    SetTimer(g_window, kHoldTimer, kHoldPollMs, nullptr);
  });
}

bool Call(const std::function<void()>& task) {
  if (OnUiThread()) {
    task();
    return true;
  }
  if (!g_running || !g_window) return false;
  // The task lives on our stack: wait without a time limit (the UI thread
  // serves sent messages even inside modal loops).
  return SendMessageW(g_window, WM_CALL_TASK, 0, reinterpret_cast<LPARAM>(&task)) == 1;
}

PageEngine* Engine() { return g_engine.get(); }

}  // namespace standin::ui
