// The common controls in one include: image lists, tree view, list view with its header, tab
// control, track bar, progress bar, up-down control, status bar and tool bar, with their
// MFC-shaped wrappers and the frame's control bars. The classes are registered when the library
// loads.
#pragma once

#include "platform/commonctrl.h"
#include "platform/controlbar.h"
#include "platform/headerctrl.h"
#include "platform/imagelist.h"
#include "platform/listview.h"
#include "platform/progress.h"
#include "platform/statusbar.h"
#include "platform/tabctrl.h"
#include "platform/toolbar.h"
#include "platform/trackbar.h"
#include "platform/treeview.h"
#include "platform/updown.h"
