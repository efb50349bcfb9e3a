// Records every entry into and return from an instrumented function of the program, between
// call_trace_begin and call_trace_end, as offsets into the executable, for call_trace_report.py.
// Built only into the call-trace driver, in a build made with -finstrument-functions.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Event {
  char kind;  // 'E' entry, 'X' return, 'M' mark
  std::uintptr_t value;
};

bool g_recording = false;
std::vector<Event>* g_events = nullptr;
std::uintptr_t g_base = 0;

__attribute__((no_instrument_function)) std::uintptr_t Offset(void* fn) {
  return reinterpret_cast<std::uintptr_t>(fn) - g_base;
}

}  // namespace

extern "C" {

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* fn, void* /*site*/) {
  if (g_recording) g_events->push_back({'E', Offset(fn)});
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* fn, void* /*site*/) {
  if (g_recording) g_events->push_back({'X', Offset(fn)});
}

// `name` must outlive the trace: the driver passes string literals.
__attribute__((no_instrument_function)) void call_trace_begin(const char* name) {
  if (g_events == nullptr) {
    g_events = new std::vector<Event>;
    g_events->reserve(1 << 20);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&call_trace_begin), &info) != 0) {
      g_base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
  }
  g_events->push_back({'M', reinterpret_cast<std::uintptr_t>(name)});
  g_recording = true;
}

__attribute__((no_instrument_function)) void call_trace_end() { g_recording = false; }

__attribute__((no_instrument_function)) bool call_trace_write(const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr || g_events == nullptr) return false;
  for (const Event& event : *g_events) {
    if (event.kind == 'M') {
      std::fprintf(out, "M %s\n", reinterpret_cast<const char*>(event.value));
    } else {
      std::fprintf(out, "%c %jx\n", event.kind, static_cast<std::uintmax_t>(event.value));
    }
  }
  return std::fclose(out) == 0;
}
}
