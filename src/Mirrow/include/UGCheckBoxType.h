// CUGCheckBoxType: the check box cell type (id 2) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGCheckBoxType : public CUGCellType {
 public:
  const char* GetName() override { return "Check Box"; }
};
