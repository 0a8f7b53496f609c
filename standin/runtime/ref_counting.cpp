/*
 * Keeps the counts for both sides and reports at shutdown what did not balance. FillBase puts the
 * callbacks below into a runtime structure, and they work on the RefCount that NewRefCount made
 * and listed. References on program objects are booked by pointer instead, since their counts
 * belong to the program. One mutex guards the list and both maps, while the counts themselves are
 * atomic. TraceBalance has to run before TraceKeptProgramObjects, which writes nothing otherwise.
 */
#include "runtime/ref_counting.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/trace.h"

namespace standin {
namespace {

// Never destroyed: counts are read at shutdown and may be touched by late
// releases while the process ends.
std::mutex& g_mutex = *new std::mutex;
std::vector<RefCount*>& g_counts = *new std::vector<RefCount*>;
struct ProgramRefs {
  const char* type;
  int refs;
};
std::map<cef_base_ref_counted_t*, ProgramRefs>& g_programRefs =
    *new std::map<cef_base_ref_counted_t*, ProgramRefs>;

// The runtime's own reference on these objects is not given back, so the pointers can still be
// asked at the end of the process.
std::map<cef_base_ref_counted_t*, const char*>& g_watched = *new std::map<cef_base_ref_counted_t*, const char*>;
bool g_balanceTraced = false;

RefCount* CountOf(cef_base_ref_counted_t* self) {
  // FillBase stored sizeof(T) in size, and NewRuntimeObject asserts that the count follows at that
  // offset, so one function serves structures of different types.
  return *reinterpret_cast<RefCount**>(reinterpret_cast<char*>(self) + self->size);
}

// A reference taken on a released object is recorded (the real object is
// gone); it is counted all the same, so that its release balances it.
void CEF_CALLBACK AddRef(cef_base_ref_counted_t* self) {
  RefCount* count = CountOf(self);
  CheckAlive(count, "add_ref");
  ++count->refs;
}

int CEF_CALLBACK Release(cef_base_ref_counted_t* self) {
  RefCount* count = CountOf(self);
  int refs = count->refs.load();
  // One is taken off only while the value read is positive. When two threads release a count of 1,
  // one gets 1 back and the other books an underflow; the count stays at 0.
  do {
    if (refs <= 0) {
      ++count->underflows;
      return 0;
    }
  } while (!count->refs.compare_exchange_weak(refs, refs - 1));
  return refs == 1 ? 1 : 0;
}

int CEF_CALLBACK HasOneRef(cef_base_ref_counted_t* self) { return CountOf(self)->refs == 1 ? 1 : 0; }
int CEF_CALLBACK HasAtLeastOneRef(cef_base_ref_counted_t* self) {
  return CountOf(self)->refs >= 1 ? 1 : 0;
}

}  // namespace

void CheckAlive(const RefCount* count, const char* member) {
  if (count->refs.load() <= 0)
    Trace("use_after_release", std::string("object=") + count->type + " member=" + member);
}

RefCount* NewRefCount(const char* type) {
  auto* count = new RefCount;
  count->type = type;
  std::lock_guard lock(g_mutex);
  g_counts.push_back(count);
  return count;
}

void FillBase(cef_base_ref_counted_t* base, size_t size) {
  base->size = size;
  base->add_ref = AddRef;
  base->release = Release;
  base->has_one_ref = HasOneRef;
  base->has_at_least_one_ref = HasAtLeastOneRef;
}

void CheckFilled(const void* object, size_t size, const char* type) {
  auto* slots = static_cast<void* const*>(object);
  // Starts after the base: with 8-byte pointers the base takes 40 bytes, so the first slot is 5
  // and its reported offset 40.
  for (size_t i = sizeof(cef_base_ref_counted_t) / sizeof(void*); i < size / sizeof(void*); ++i)
    if (!slots[i]) Trace("unfilled_member", std::string("object=") + type + " offset=" + std::to_string(i * sizeof(void*)));
}

void BookProgramRef(cef_base_ref_counted_t* object, const char* type) {
  std::lock_guard lock(g_mutex);
  // A first booking creates the entry with refs at 0, so the increment below makes it 1.
  auto& entry = g_programRefs[object];
  entry.type = type;
  ++entry.refs;
}

void AddProgramRef(cef_base_ref_counted_t* object, const char* type) {
  object->add_ref(object);
  BookProgramRef(object, type);
}

void ReleaseProgramRef(cef_base_ref_counted_t* object) {
  {
    std::lock_guard lock(g_mutex);
    auto it = g_programRefs.find(object);
    if (it != g_programRefs.end() && --it->second.refs == 0) g_programRefs.erase(it);
  }
  // Called outside the lock, as the program's release may destroy the object and come back into
  // functions that take the same mutex.
  object->release(object);
}

void WatchProgramRelease(cef_base_ref_counted_t* object, const char* type) {
  std::lock_guard lock(g_mutex);
  // A second watch would add a second reference, and has_one_ref could then not become true when
  // the program lets go.
  if (!object || !object->has_one_ref || g_watched.count(object)) return;
  object->add_ref(object);
  g_watched[object] = type;
}

// Only after cef_shutdown: then no thread of the runtime's runs, and a program
// that ended well has let go of all it had.
void TraceKeptProgramObjects() {
  std::lock_guard lock(g_mutex);
  if (!g_balanceTraced) return;
  for (const auto& [object, type] : g_watched) {
    // One reference left is the runtime's own from WatchProgramRelease; more means the program
    // still holds the object.
    if (!object->has_one_ref(object)) Trace("program_object_kept", std::string("object=") + type);
  }
}

void TraceBalance() {
  std::lock_guard lock(g_mutex);
  g_balanceTraced = true;
  int leaks = 0, underflows = 0, held = 0;
  for (RefCount* count : g_counts) {
    if (count->refs > 0) {
      ++leaks;
      Trace("ref_leak", std::string("object=") + count->type + " refs=" + std::to_string(count->refs));
    }
    for (int i = 0; i < count->underflows; ++i) {
      ++underflows;
      Trace("ref_underflow", std::string("object=") + count->type);
    }
  }
  for (const auto& [object, entry] : g_programRefs) {
    ++held;
    Trace("program_ref_held", std::string("object=") + entry.type + " refs=" + std::to_string(entry.refs));
  }
  Trace("refs_balance", "leaks=" + std::to_string(leaks) + " underflows=" + std::to_string(underflows) +
                            " held=" + std::to_string(held));
}

}  // namespace standin
