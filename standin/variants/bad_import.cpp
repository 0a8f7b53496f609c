// Part of the bad_import test variant only: a use of a function from a DLL
// that does not exist, so that the loader refuses the library.
extern "C" void standin_missing_function();

extern "C" __declspec(dllexport) void standin_bad_import_probe() { standin_missing_function(); }
