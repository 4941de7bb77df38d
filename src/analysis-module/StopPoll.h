// Functions whose work grows with a window's length as well as with the series' length (a
// weighted average or a deviation over n bars) can take far longer than a script may run, and the
// interpreter cannot stop a call into the module. The host's script engine, when there is one,
// answers whether the script time limit has stopped the run that made the call: such functions
// ask now and then and end with the run's error.
#pragma once

namespace quendle {

// Takes the question from the module "Orvex" of the host's script engine, when the interpreter
// has it (at the module's start; without it nothing is ever stopped).
void FindStopQuestion();
// True, with the run's error set, when the script time limit has stopped the calling run.
bool RunStopped();

// Counts the work of one call and asks every kStride units of it.
class StopPoll {
 public:
  // False when the run was stopped: the caller drops its result and returns null.
  bool Go(long long work) {
    m_work += work;
    if (m_work < kStride) return true;
    m_work = 0;
    return !RunStopped();
  }

 private:
  static constexpr long long kStride = 1 << 20;
  long long m_work = 0;
};

}  // namespace quendle
