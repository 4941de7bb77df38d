// CStopLossGrid: the "Stop Loss" box of the system trading dialog: the four exit rules of a
// strategy (inactivity, maximum loss, profit target, trailing profit), each with a use box, a
// value and a unit, the first with a period. The host creates it over its group box, fills it
// whenever it shows a strategy and takes it back before every check, save and OK.
#pragma once

#include "MirrowCtrl.h"

class CSysTradeProp;

class CStopLossGrid : public CMirrowCtrl {
 public:
  static constexpr UINT kControlId = 100;
  enum Column { kUse, kType, kName, kValue, kUnit, kPeriodLabel, kPeriod, kColumns };

  // Creates the grid inside the group box `groupBoxId` of `dialog` and prepares its look.
  BOOL CreateInBox(CWnd* dialog, UINT groupBoxId);
  // Shows the four rules of the strategy.
  void AddStopLoss(const CSysTradeProp& prop);
  // Takes the four rules back into the strategy.
  void StopLossToProp(CSysTradeProp& prop);

 private:
  // The rule names and the empty cells around the period cannot be edited.
  void SetFixedText(int col, long row, const char* text);
  // Column widths that fit `width` pixels, each column's texts whole when there is room.
  void FitColumns(CWnd* dialog, int width);
};
