/*
 * Fills one process-wide table with the runtime's exports and tracks its state in two atomic
 * flags. TakeCefEntryPoints must succeed before CefInterfaceMatches can ask the library for its
 * hash.
 */
#include "binding/cef_library.h"

#include <atomic>
#include <cstring>

namespace binding {
namespace {

CefEntryPoints g_entryPoints;
std::atomic<bool> g_loaded{false};
std::atomic<bool> g_shutDown{false};

template <class Fn>
bool Take(HMODULE library, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return *slot != nullptr;
}

}  // namespace

const CefEntryPoints& Cef() { return g_entryPoints; }

bool CefLoaded() { return g_loaded.load(); }

bool CefShutDown() { return g_shutDown.load(); }

void MarkCefShutDown() { g_shutDown.store(true); }

bool TakeCefEntryPoints(HMODULE library, std::wstring* missingName) {
  CefEntryPoints taken;
  const char* missing = nullptr;
// After the first missing name the lookups stop, so that name is the one reported.
#define BINDING_TAKE(name) \
  if (!missing && !Take(library, #name, &taken.name)) missing = #name;
  CEF_RUNTIME_ENTRY_POINTS(BINDING_TAKE)
#undef BINDING_TAKE
  if (missing) {
    if (missingName) missingName->assign(missing, missing + strlen(missing));
    return false;
  }
  g_entryPoints = taken;
  // Set after the table is copied, so a thread that sees the flag sees every pointer.
  g_loaded.store(true);
  return true;
}

bool CefInterfaceMatches(std::wstring* foundHash) {
  const char* hash = g_entryPoints.cef_api_hash ? g_entryPoints.cef_api_hash(0) : nullptr;
  if (!hash) hash = "";
  if (foundHash) foundHash->assign(hash, hash + strlen(hash));
  return strcmp(hash, CEF_API_HASH_PLATFORM) == 0;
}

}  // namespace binding
