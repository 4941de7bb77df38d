// What a host may ask of the Python engine's clock for the script runs it makes on its own thread,
// beyond the configured time limit. The engine library publishes it in its module "Orvex" as the
// capsule "Orvex._run_limit" (PyCapsule_Import). The chart, whose formulas share one time budget
// per load and per update, gives each formula what is left of it and learns which one the clock
// stopped.
#pragma once

extern "C" {
struct OrvexRunLimit {
  // The runs this thread begins from now on end after at most `ms` milliseconds when that is less
  // than the configured limit; a negative value gives them the configured limit again. Forgets
  // how the last run ended.
  void (*LimitRuns)(long ms);
  // 1 when the last run this thread ended since LimitRuns was stopped by its time limit, else 0
  // (a text that does not compile ends no run).
  int (*LastRunStopped)(void);
};
}

#define ORVEX_RUN_LIMIT_CAPSULE "Orvex._run_limit"
