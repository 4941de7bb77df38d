// CUGCellFormat: a display format a cell may name. The engine applies it to every cell it reads
// for display, after the data source and the get-cell notification have filled the cell.
#pragma once

#include "platform/object.h"

class CUGCell;

class CUGCellFormat : public CObject {
  DECLARE_DYNAMIC(CUGCellFormat)

 public:
  CUGCellFormat() = default;
  virtual void ApplyDisplayFormat(CUGCell* cell) {}
  virtual int ValidateCellInfo(CUGCell* cell) { return 0; }
};
