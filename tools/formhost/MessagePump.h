// The form host's message loop in steps: every message passes the thread's PreTranslateMessage
// before it is dispatched, as in the browser's loop, so the form sees its keys first.
#pragma once

#include <functional>

class CWinThread;

namespace formhost {

// Runs the loop until nothing is left to do now (timers not yet due stay). false when WM_QUIT
// was seen; it is posted again for the outer loop.
bool PumpUntilIdle(CWinThread& thread);
// Runs the loop until done() holds or timeoutMs has passed; done()'s last answer.
bool PumpUntil(CWinThread& thread, const std::function<bool()>& done, int timeoutMs);

}  // namespace formhost
