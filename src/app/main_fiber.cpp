#include "app/main_fiber.h"

#include <windows.h>

namespace {

struct FiberJob {
  int (*work)(void*);
  void* context;
  int result;
  void* threadFiber;
};

void CALLBACK FiberMain(void* parameter) {
  auto* job = static_cast<FiberJob*>(parameter);
  job->result = job->work(job->context);
  SwitchToFiber(job->threadFiber);  // a fiber must never return
}

}  // namespace

int RunOnFiberStack(int (*work)(void*), void* context, size_t stackBytes) {
  // Both fibers keep their own floating-point state, as the runtime's own fiber code asks.
  FiberJob job{work, context, 0, ConvertThreadToFiberEx(nullptr, FIBER_FLAG_FLOAT_SWITCH)};
  if (!job.threadFiber) return work(context);
  // Reserve stackBytes, commit only what the system commits by default.
  void* fiber = CreateFiberEx(0, stackBytes, FIBER_FLAG_FLOAT_SWITCH, &FiberMain, &job);
  if (!fiber) {
    ConvertFiberToThread();
    return work(context);
  }
  SwitchToFiber(fiber);
  DeleteFiber(fiber);
  ConvertFiberToThread();
  return job.result;
}
