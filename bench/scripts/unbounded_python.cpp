/*
 * Times calls of a Python function in a child process, driven over two pipes. The parent
 * re-executes its own program through posix_spawn and sends one byte per wanted call; the child
 * embeds the interpreter, runs the code in its modules, makes one call per byte and answers with a
 * line of two times. Closing the request pipe ends the child's loop, and its exit status then
 * tells whether the values were right.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "unbounded_python.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

double Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

CallTime TimeCall(void (*call)(void*), void* context) {
  const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_THREAD_CPUTIME_ID);
  call(context);
  return CallTime{Now(CLOCK_MONOTONIC) - wall, Now(CLOCK_THREAD_CPUTIME_ID) - cpu};
}

int RunUnboundedPython(const char* code, long expected, int modules) {
  // The engine's own start: isolated from the environment, in UTF-8 mode.
  PyPreConfig pre;
  PyPreConfig_InitIsolatedConfig(&pre);
  pre.utf8_mode = 1;
  if (PyStatus_Exception(Py_PreInitialize(&pre))) return 2;
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  const PyStatus status = Py_InitializeFromConfig(&config);
  // Cleared before the status is checked, so the config's strings are freed on both paths.
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) return 2;
  PyObject* make = nullptr;
  for (int m = 0; m < modules; ++m) {
    PyObject* module = PyImport_AddModule(("Unbounded" + std::to_string(m)).c_str());  // borrowed
    PyObject* dict = module ? PyModule_GetDict(module) : nullptr;
    if (dict) PyDict_SetItemString(dict, "__builtins__", PyEval_GetBuiltins());
    PyObject* ran = dict ? PyRun_String(code, Py_file_input, dict, dict) : nullptr;
    if (!ran) return 3;
    Py_DECREF(ran);
    if (m == 0) make = PyDict_GetItemString(dict, "Make");  // borrowed
  }
  // Also reached when `modules` is 0, since the loop then never looks Make up.
  if (!make) return 3;
  int result = 0;
  struct Call {
    PyObject* make;
    PyObject* value;
  } context{make, nullptr};
  char ask = 0;
  while (read(STDIN_FILENO, &ask, 1) == 1) {
    const CallTime time = TimeCall([](void* c) {
      auto* call = static_cast<Call*>(c);
      call->value = PyObject_CallNoArgs(call->make);
    }, &context);
    // A failed call or a wrong value is remembered as status 4 but still answered with a line, so
    // the parent stays in step and learns of it in Finish.
    if (!context.value || PyLong_AsLong(context.value) != expected) result = 4;
    Py_XDECREF(context.value);
    std::printf("%.0f %.0f\n", time.seconds * 1e9, time.cpuSeconds * 1e9);
    // Standard output is a pipe here and so fully buffered; without the flush the parent would
    // wait in fscanf for a line still held back.
    std::fflush(stdout);
  }
  return result;
}

UnboundedPython::UnboundedPython(int modules) {
  int answers[2], asks[2];
  if (pipe(answers) != 0) return;
  if (pipe(asks) != 0) {
    close(answers[0]);
    close(answers[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, asks[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, answers[0]);
  // If the child kept this write end of its own input, its read would never see the end and Finish
  // would wait forever.
  posix_spawn_file_actions_addclose(&actions, asks[1]);
  const std::string modulesText = std::to_string(modules);
  char* argv[] = {const_cast<char*>("bench_scripts"), const_cast<char*>(kUnboundedChild),
                  const_cast<char*>(modulesText.c_str()), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, a child that dies gives end of file in Call instead of a hang.
  close(answers[1]);
  close(asks[0]);
  if (started) pid_ = pid;
  ask_ = asks[1];
  answers_ = fdopen(answers[0], "r");
  if (!answers_) close(answers[0]);
}

bool UnboundedPython::Call(CallTime& time) {
  if (pid_ < 0 || !answers_ || ask_ < 0 || write(ask_, "r", 1) != 1) return false;
  double ns = 0, cpuNs = 0;
  // The newline left behind is skipped by the next %lf. A line "1500000 1200000" becomes 0.0015 s
  // and 0.0012 s.
  if (std::fscanf(answers_, "%lf %lf", &ns, &cpuNs) != 2) return false;
  time = CallTime{ns / 1e9, cpuNs / 1e9};
  return true;
}

bool UnboundedPython::Finish() {
  // This must come before waitpid, as the child exits only when its input ends. A second Finish
  // finds pid_ at -1 and returns false.
  if (ask_ >= 0) close(ask_);
  ask_ = -1;
  if (answers_) std::fclose(answers_);
  answers_ = nullptr;
  if (pid_ < 0) return false;
  int exit = -1;
  waitpid(pid_, &exit, 0);
  pid_ = -1;
  return WIFEXITED(exit) && WEXITSTATUS(exit) == 0;
}

UnboundedPython::~UnboundedPython() { Finish(); }

std::vector<CallTime> TimeUnboundedPython(int modules, int iterations) {
  UnboundedPython child(modules);
  std::vector<CallTime> times;
  CallTime time;
  while (static_cast<int>(times.size()) < iterations && child.Call(time)) times.push_back(time);
  // A short or failed run gives no times at all, not a partial list.
  if (!child.Finish() || static_cast<int>(times.size()) != iterations) return {};
  return times;
}
