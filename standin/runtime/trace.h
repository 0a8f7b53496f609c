// The stand-in's trace (STANDIN_CEF_TRACE=<file>) and its other test hooks,
// all read from the environment here and nowhere in the program.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace standin {

// Appends one line for event to the trace file, if tracing is on. Writers in
// every process take turns by a mutex named for the file.
void Trace(std::string_view event, const std::string& details = "");
// Whether tracing is on (STANDIN_CEF_TRACE set).
bool Tracing();

// The value of an environment variable ("" when unset).
std::wstring EnvString(const wchar_t* name);
// An integer environment variable, fallback when unset or not a number.
int EnvInt(const wchar_t* name, int fallback);

// The process's first thread (the earliest created of its threads still
// alive), found once with a snapshot of the process's threads.
DWORD FirstThreadId();

// Formatting helpers for details.
std::string Utf8(const std::wstring& text);
std::string Hex(unsigned long long value);

}  // namespace standin
