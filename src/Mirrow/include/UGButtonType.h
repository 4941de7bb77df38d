// CUGButtonType: the push button cell type (id 5) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGButtonType : public CUGCellType {
 public:
  const char* GetName() override { return "Push Button"; }
};
