// The time that scripts no gesture of the user started may take on the thread of the screens.
// Every screen, chart and page of a program runs on that one thread, so the handlers that pushes
// and timers run and the formulas of every chart share one budget: a tenth of the script time
// limit for loads (prices of a code, a chart, sheet or layout file), a twentieth for updates (a
// push, a timer's tick). The budget comes back as fast as time passes with no such script running:
// loads that follow one another at once (the charts of a layout) take one budget together, and
// updates that come faster than their scripts end leave the thread free half the time at least.
// Once it is spent each script still gets a short slice, so a cheap one after a costly one runs.
// The engines stop a budgeted run at its slice; whoever ran it switches off what was stopped
// (that handler of that screen, that formula of that chart) and tells its screen why. A handler a
// user's gesture runs keeps the whole script time limit.
#pragma once

#include <chrono>
#include <cstdarg>

#include "platform/cstring.h"

class ITypeImpl;
class IScript;

class CScriptBudget {
 public:
  enum Kind { Load, Update };

  // What one load or update runs; a pass opened inside another belongs to the outer one.
  class CPass {
   public:
    explicit CPass(Kind kind);
    ~CPass();
    CPass(const CPass&) = delete;
    CPass& operator=(const CPass&) = delete;
  };

  // One script run made by the open pass: the engines of this thread stop it at its slice, and
  // its time is spent when it ends. Outside a pass nothing is budgeted and the engines keep the
  // script time limit.
  class CRun {
   public:
    CRun();
    ~CRun();
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    bool Budgeted() const { return m_sliceMs >= 0; }
    // After the run: whether the engine's clock stopped it.
    bool Stopped() const;
    // Why its time ran out, for the user: "ran past ..." (no full stop).
    CString Why() const;

   private:
    long m_sliceMs = -1;
    long m_savedSliceMs = -1;
    Kind m_kind = Load;
    std::chrono::steady_clock::time_point m_start;
  };

  static bool InPass();
  static bool InUpdate();
  // The number of the outermost pass under way, new with each (0: none).
  static unsigned long long PassNumber();

  // The time limit of the script runs an engine begins now on this thread, in milliseconds: the
  // configured one, or the slice of a budgeted run when that is shorter (0: no limit).
  static long RunLimitMs();
  // An engine tells at the end of each run it timed whether its clock stopped it.
  static void NoteRunEnded(bool stopped);

  // Calls a handler of `owner` in its engine (IScript::CallFunctionV). Within an update it runs
  // on the update's budget; a handler that its slice stopped is switched off for that object,
  // and the updates that follow do not run it while the object lives. That is said once, in the
  // log and on the screen of the engine's form (a trace record that names the engine).
  static int CallHandler(const ITypeImpl* owner, IScript* engine, const char* function, const char* self,
                         void** result, const char* format, va_list values);
};
