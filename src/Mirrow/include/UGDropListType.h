// CUGDropListType: the drop-down list cell type (id 1) the grid engine registers. Until it has a
// look and behaviour of its own it draws and acts as the normal cell type.
#pragma once

#include "CellType.h"

class CUGDropListType : public CUGCellType {
 public:
  const char* GetName() override { return "Drop List"; }
};
