#include "trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace orvelle::trace {
namespace {

double boottime_ms() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process start on the boot-time clock, from /proc (clock-tick resolution, 10 ms here);
// the time of the first call where /proc cannot tell.
double process_start_ms() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (std::getline(stat, line)) {
    // The command name may hold blanks: the fields after it start behind the last ")".
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos) {
      const char* field = line.c_str() + close + 2;  // field 3, the state
      for (int index = 3; index < 22 && field != nullptr; ++index) {
        field = std::strchr(field, ' ');
        if (field != nullptr) ++field;
      }
      if (field != nullptr) {
        const double ticks = std::strtod(field, nullptr);
        return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
      }
    }
  }
  return boottime_ms();
}

struct State {
  bool on;
  double origin;
};

const State& state() {
  static const State current = [] {
    const char* value = std::getenv("ORVELLE_TRACE");
    const bool on = value != nullptr && std::strcmp(value, "1") == 0;
    return State{on, on ? process_start_ms() : 0.0};
  }();
  return current;
}

}  // namespace

bool enabled() { return state().on; }

void mark(std::string_view name) {
  if (!state().on) return;
  std::fprintf(stderr, "trace %.3f %.*s\n", boottime_ms() - state().origin,
               static_cast<int>(name.size()), name.data());
  std::fflush(stderr);
}

void stage(std::string_view name, double ms) {
  if (!state().on) return;
  std::fprintf(stderr, "trace-stage %.*s %.3f\n", static_cast<int>(name.size()), name.data(), ms);
  std::fflush(stderr);
}

}  // namespace orvelle::trace
