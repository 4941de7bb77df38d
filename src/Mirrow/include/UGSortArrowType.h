// CUGSortArrowType: the sort arrow cell type of heading cells (id 4) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGSortArrowType : public CUGCellType {
 public:
  const char* GetName() override { return "Sort Arrow"; }
};
