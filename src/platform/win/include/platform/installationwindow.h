// Finding the windows of our own installation among those of every program of the user session.
// The programs of one user share the session whatever their installation and display
// (platform/session.h); what one installation looks for by class or title must not find another's.
#pragma once

#include "platform/types.h"

namespace orvex {

// FindWindow among the windows of our installation: the first top-level window of the class and
// title (either may be null) whose process does not belong to another installation, nor to this
// one on another display. Looks at no more than 64 windows of that name.
HWND FindWindowOfOurInstallation(LPCSTR className, LPCSTR title);

}  // namespace orvex
