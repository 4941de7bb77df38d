// The chart window's private messages (WM_USER + 1000 and on; + 1007 is not used). The toolbar
// sends the tool, thickness and colour messages; panes post the return to the selection tool;
// graphs post the deletion of a graph; the scroll bar's worker sends the axis update.
#pragma once

#include "platform/win.h"

#define WM_CHART_SETDEFAULTBRUSH (WM_USER + 1000)
#define WM_CHART_RESTOREDEFAULTBRUSH (WM_USER + 1001)
#define WM_CHART_SETCROSSINDICATORBRUSH (WM_USER + 1002)
#define WM_CHART_SETTRENDLINEBRUSH (WM_USER + 1003)
#define WM_CHART_SETTHICK (WM_USER + 1004)
#define WM_CHART_SETCOLOR (WM_USER + 1005)
#define WM_CHART_TOOLCHANGED (WM_USER + 1006)
#define WM_CHART_UPDATEAXIS (WM_USER + 1008)
#define WM_CHART_DELETEGRAPH (WM_USER + 1009)
