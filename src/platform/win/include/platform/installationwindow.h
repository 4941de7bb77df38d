// Finding the windows of our own installation among those of every program of the user's desktop.
// The programs of one user and desktop find each other's windows whatever their installation
// (platform/session.h); what one installation looks for by class or title must not find another's.
#pragma once

#include "platform/types.h"

namespace orvex {

// FindWindow among the windows of our installation: the first top-level window of the class and
// title (either may be null) whose process does not belong to another installation. Looks at no
// more than 64 windows of that name.
HWND FindWindowOfOurInstallation(LPCSTR className, LPCSTR title);

}  // namespace orvex
