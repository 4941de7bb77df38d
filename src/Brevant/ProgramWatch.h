// ProgramWatch: when the manager closes itself. It waits until it has seen a client (a browser or
// designer window); once all are gone it looks for the browser again a few times, half a second
// apart, so that a browser that is only restarting keeps its manager.
#pragma once

namespace brevant {

class ProgramWatch {
 public:
  static constexpr int kRechecks = 5;
  static constexpr unsigned kTickMs = 2000;
  static constexpr unsigned kRecheckMs = 500;

  enum class Step {
    kNone,     // keep watching
    kRecheck,  // clients gone: stop the regular tick and re-check the browser at once
    kWait,     // not found again: re-check after kRecheckMs
    kResume,   // found again: back to the regular tick
    kClose,    // gone for good: close the manager
  };

  // The regular tick with what it found.
  Step OnTick(bool designerFound, bool browserFound);
  // One re-check of the browser; after kRechecks misses and one more wait the answer is kClose.
  Step Recheck(bool browserFound);

  bool Seen() const { return m_seen; }
  int Misses() const { return m_misses; }

 private:
  bool m_seen = false;
  int m_misses = 0;
};

}  // namespace brevant
