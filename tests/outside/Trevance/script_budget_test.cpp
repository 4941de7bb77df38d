// The time budget of the scripts that pushes and timers run: what time limit each handler's
// engine is given in and out of updates and loads, what an update does with a handler that its
// slice stopped, and how the budget is shared and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "ScriptBudget.h"
#include "TypeImpl.h"
#include "fake_script.h"
#include "support/LogCapture.h"

namespace {

// An engine that records the time limit each call was given; a handler named as overrunning runs
// until that limit stops it, as an engine's clock stops a script, and `inside` runs within the
// next call (a host call that raises another object's event).
class TimedScript : public FakeScript {
 public:
  std::set<std::string> overrunning;
  std::vector<long> limits;
  std::function<void()> inside;

  int CallFunctionV(const char* name, const char* self, void** result, const char* format, va_list values) override {
    limits.push_back(CScriptBudget::RunLimitMs());
    const int ran = FakeScript::CallFunctionV(name, self, result, format, values);
    const bool stopped = overrunning.count(name) > 0;
    if (stopped) std::this_thread::sleep_for(std::chrono::milliseconds(limits.back()));
    if (inside) std::exchange(inside, nullptr)();
    CScriptBudget::NoteRunEnded(stopped);
    return ran;
  }
};

class CTicker : public CTypeImpl {
 public:
  CTicker(const char* name, IScript* engine) {
    SetName(name);
    SetScript(engine);
  }
};

// The script time limit of the test, in seconds; each test takes a limit of its own, so that it
// starts on a whole budget whatever the tests before it spent.
void Limit(const char* seconds) { CMemoryImpl::SetValue("Application", "ScriptTimeLimit", seconds); }

struct Reset {
  ~Reset() { Limit(""); }
};

}  // namespace

TEST(ScriptBudget, UpdatesGiveHandlersTheirBudgetWhileGesturesAndLoadsKeepTheTimeLimit) {
  const Reset reset;
  Limit("20");
  TimedScript engine;
  CTicker ticker("Ticker", &engine);
  const struct {
    const char* what;
    std::optional<CScriptBudget::Kind> pass;
    long limitMs;
  } cases[] = {
      {"a gesture", std::nullopt, 20000},
      {"a load", CScriptBudget::Load, 20000},
      {"an update", CScriptBudget::Update, 1000},
  };
  for (const auto& c : cases) {
    std::optional<CScriptBudget::CPass> pass;
    if (c.pass) pass.emplace(*c.pass);
    EXPECT_EQ(ticker.EventCall("OnTick", nullptr, ""), 1) << c.what;
    EXPECT_EQ(engine.limits.back(), c.limitMs) << c.what;
  }
  // What a load runs of its own (a chart's formulas) has the budget of loads.
  const CScriptBudget::CPass load(CScriptBudget::Load);
  const CScriptBudget::CRun formula;
  EXPECT_EQ(CScriptBudget::RunLimitMs(), 2000);
}

TEST(ScriptBudget, AHandlerItsSliceStoppedIsSwitchedOffForUpdatesAndTheOthersStillRun) {
  const Reset reset;
  Limit("30");
  LogCapture log;
  TimedScript engine;
  engine.overrunning = {"Board_OnTick"};
  CTicker board("Board", &engine), chart("Chart", &engine);
  {
    const CScriptBudget::CPass update(CScriptBudget::Update);
    EXPECT_EQ(board.EventCall("OnTick", nullptr, ""), 1);
    EXPECT_EQ(engine.limits.back(), 1500) << "the whole budget of an update";
    EXPECT_EQ(chart.EventCall("OnTick", nullptr, ""), 1) << "a handler after a costly one still runs";
    EXPECT_LT(engine.limits.back(), 750) << "on a slice of what is left";
  }
  EXPECT_EQ(log.Count("Board_OnTick is switched off: it ran past the 1.5 s that the scripts of all screens may take "
                      "together for an update (a push or a timer)"),
            1)
      << log.Text();
  EXPECT_EQ(log.Count("Chart_OnTick is switched off"), 0);

  const std::size_t calls = engine.calls.size();
  {
    const CScriptBudget::CPass update(CScriptBudget::Update);
    EXPECT_EQ(board.EventCall("OnTick", nullptr, ""), 0);
    EXPECT_EQ(engine.calls.size(), calls) << "the next update does not run it";
    EXPECT_EQ(chart.EventCall("OnTick", nullptr, ""), 1);
  }
  EXPECT_EQ(log.Count("Board_OnTick is switched off"), 1) << "said once";
  // A gesture's call is the engine's to answer, with the whole time limit.
  engine.overrunning.clear();
  EXPECT_EQ(board.EventCall("OnTick", nullptr, ""), 1);
  EXPECT_EQ(engine.limits.back(), 30000);
}

TEST(ScriptBudget, AHandlerRunFromInsideAnotherHasWhatTheOuterOneLeft) {
  const Reset reset;
  Limit("40");
  TimedScript engine;
  CTicker outer("Outer", &engine), inner("Inner", &engine);
  const CScriptBudget::CPass update(CScriptBudget::Update);
  engine.inside = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    inner.EventCall("OnTick", nullptr, "");
  };
  outer.EventCall("OnTick", nullptr, "");
  ASSERT_EQ(engine.limits.size(), 2u);
  EXPECT_EQ(engine.limits[0], 2000);
  EXPECT_LE(engine.limits[1], 1700);
}

TEST(ScriptBudget, UpdatesThatFollowAtOnceShareTheBudgetWhichComesBackAsTimePasses) {
  const Reset reset;
  Limit("50");
  TimedScript engine;
  engine.overrunning = {"First_OnTick"};
  CTicker first("First", &engine), next("Next", &engine);
  {
    const CScriptBudget::CPass update(CScriptBudget::Update);
    first.EventCall("OnTick", nullptr, "");
  }
  const auto nextGets = [&] {
    const CScriptBudget::CPass update(CScriptBudget::Update);
    next.EventCall("OnTick", nullptr, "");
    return engine.limits.back();
  };
  EXPECT_LT(nextGets(), 1250) << "the update right after the costly one has what it left";
  // The thread left free, the whole budget is back within about its own time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  long got = 0;
  while ((got = nextGets()) < 2500 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(got, 2500);
}
