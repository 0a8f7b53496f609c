// For the benchmark only: with STANDIN_CEF_STEP_TIMES=<folder>, the moments
// at which the runtime's steps of a start begin and end, as lines
// "<QueryPerformanceCounter ticks> <step>" in <folder>\<pid>.txt. That counter
// is one clock for every process of the machine, so bench/app_bench.cpp sets
// them beside its own CreateProcess time and the windows it sees.
#pragma once

namespace standin {

// Records the step with the counter's value now (nothing without the variable).
void StepTime(const char* step);

}  // namespace standin
