// CUGCTDateTimePicker: the date-time picker cell type (id 6) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGCTDateTimePicker : public CUGCellType {
 public:
  const char* GetName() override { return "Date Time Picker"; }
};
