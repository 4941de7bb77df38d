// The loop of the memory-bound bench in an interpreter without the bound. The Python engine
// library wraps the interpreter's allocators in every process that loads it, so the reference runs
// in a child process of the bench that embeds the same interpreter library by itself.
#pragma once

#include <vector>

// The time of one call: on the clock, and on the calling thread's processor clock, which a loaded
// machine disturbs less.
struct CallTime {
  double seconds = 0;
  double cpuSeconds = 0;
};
CallTime TimeCall(void (*call)(void*), void* context);

// The child's side: runs `code` in `modules` modules, as many engines would, then the function
// Make of the first `iterations` times, and prints each call's times in nanoseconds, a line each;
// the exit status is 0 when every call gave `expected`.
int RunUnboundedPython(const char* code, long expected, int modules, int iterations);

// The bench's side: starts this program as that child (with the argument kUnboundedChild) and
// gives each call's times; empty when the child failed.
inline constexpr char kUnboundedChild[] = "--unbounded-python-child";
std::vector<CallTime> TimeUnboundedPython(int modules, int iterations);
