// Functions that only newer Windows versions have, looked up at run time: an
// import of one would keep the program from starting at all on older ones.
// Their libraries are loaded from the system folder only, never by a bare
// name that a file in the program's folder could answer.
#pragma once

namespace base {

// The address of `name` in the system library `dll`, or null.
void (*SystemFunctionAddress(const wchar_t* dll, const char* name))();

template <class Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  return reinterpret_cast<Function>(SystemFunctionAddress(dll, name));
}

}  // namespace base
