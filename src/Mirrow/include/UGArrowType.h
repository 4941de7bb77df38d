// CUGArrowType: the side-arrow cell type (id 3) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGArrowType : public CUGCellType {
 public:
  const char* GetName() override { return "Arrow"; }
};
