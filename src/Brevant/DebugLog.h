// The manager's own trace, "Brevant-debug.log" beside the program, written only when the
// environment variable DUZ_CHANNEL_DEBUG_LOG is "1": start-up, plug-in loading and crashes, for
// deployments where the manager dies before the daily log is open.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

namespace brevant {

bool DebugLogEnabled();
// The file the lines go to: the program's folder plus "Brevant-debug.log".
CString DebugLogPath();
// One line: the "[date time.ms][pid:N] " prefix, the formatted text and a line feed. The file
// is opened and closed for each line; a file that cannot be opened is ignored.
void DebugLog(const char* format, ...) ORVEX_PRINTF(1, 2);
// On a crash writes "UNHANDLED_EXCEPTION code=... address=..." to the debug log and lets the
// process end as it would have. Does nothing while the debug log is off.
void InstallCrashFilter();

}  // namespace brevant
