// The gallery of the grid library's additional cell types: one row each (auto font, auto size,
// ellipsis, labeled, multi-font, note, outlook heading, pie with its legend, progress, advanced
// progress, radio, slider, spin, drop-down grid, mail entry and sort heading, expand group), each
// registered with the grid by AddCellType, and the owner's answers that make them work: spin
// steps, the drop-down grid's rows and the stored pick.
#pragma once

#include <memory>

namespace gridhost {

class CHostGrid;

class CTypeGallery {
 public:
  CTypeGallery();
  ~CTypeGallery();
  // Registers the types with the grid and fills it; the gallery must live as long as the grid.
  void SetUp(CHostGrid& grid);

 private:
  struct Types;
  std::unique_ptr<Types> m_types;
};

}  // namespace gridhost
