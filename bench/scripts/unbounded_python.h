// The loop of the memory-bound bench in an interpreter without the bound. The Python engine
// library wraps the interpreter's allocators in every process that loads it, so the reference runs
// in a child process of the bench that embeds the same interpreter library by itself.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <vector>

// The time of one call: on the clock, and on the calling thread's processor clock, which a loaded
// machine disturbs less.
struct CallTime {
  double seconds = 0;
  double cpuSeconds = 0;
};
CallTime TimeCall(void (*call)(void*), void* context);

// The child's side: runs `code` in `modules` modules, as many engines would, then calls the
// function Make of the first once for each byte read from its input, printing the call's times in
// nanoseconds on a line, until its input ends; the exit status is 0 when every call gave `expected`.
int RunUnboundedPython(const char* code, long expected, int modules);

// The bench's side: starts this program as that child (with the argument kUnboundedChild) and
// asks it for one call at a time, so that the bench can set each call beside one of its own.
inline constexpr char kUnboundedChild[] = "--unbounded-python-child";
class UnboundedPython {
 public:
  explicit UnboundedPython(int modules);
  ~UnboundedPython();
  UnboundedPython(const UnboundedPython&) = delete;
  UnboundedPython& operator=(const UnboundedPython&) = delete;
  // One call's times; false when the child did not answer.
  bool Call(CallTime& time);
  // Ends the child: true when it ran and every call gave the expected value.
  bool Finish();

 private:
  pid_t pid_ = -1;
  int ask_ = -1;
  FILE* answers_ = nullptr;
};

// `iterations` calls of a fresh child in a row; empty when it failed.
std::vector<CallTime> TimeUnboundedPython(int modules, int iterations);
