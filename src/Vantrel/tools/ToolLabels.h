// The axis boxes that line tools show where they cross an axis: a value box on the Y-axis area
// and a date box on the X-axis area, in the tool's colours. While a tool is dragged its boxes are
// drawn solid, not by XOR, so the screen under each is kept and put back at the next move.
#pragma once

#include "platform/geometry.h"

class CDC;
class CSavedArea;
class CSubFrame;
class CTrendLineBase;

namespace vantrel::tools {

// The value box of `value` at row y on the pane's Y-axis area on the side of the tool's Y
// axis; false when the pane does not show that area.
bool DrawValueBox(CDC* dc, CTrendLineBase* tool, CSubFrame* frame, double value, int y, int mode, CSavedArea& area,
                  int grow);
// The date box of the bar at `idx` at column x on the pane's X-axis area; false when the pane
// does not show that area.
bool DrawDateBox(CDC* dc, CTrendLineBase* tool, CSubFrame* frame, double idx, int x, int mode, CSavedArea& area,
                 int grow);
// A line from (x1, y1) to (x2, y2) with the selected pen.
void Line(CDC* dc, int x1, int y1, int x2, int y2);
// 1 when v lies strictly between low and high.
inline bool StrictlyIn(int v, int low, int high) { return low < v && v < high; }

}  // namespace vantrel::tools
