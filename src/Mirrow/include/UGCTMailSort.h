// CUGCTMailSort: the heading above a mail list, naming the sort field ("Arranged By: Date") and
// the direction ("Newest on top"). A click on the direction flips it (the grid is told 1), a
// click on the field name tells the grid 0 so that it can offer the fields.
#pragma once

#include "CellType.h"

class CUGCTMailSort : public CUGCellType {
 public:
  enum sortBy { Date, Conversation, From, To, Size, Subject, Type, Flag, Attachments, Importance, Categories };

  CUGCTMailSort();

  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnRClicked(int col, long row, int updn, RECT* rect, POINT* point) override;

  sortBy GetSortOrder() const { return m_sortBy; }
  void SetSortOrder(sortBy field) { m_sortBy = field; }
  bool GetIsSortAscending() const { return m_ascending; }
  // The heading and direction texts of a field.
  static const char* Heading(sortBy field);
  static const char* Direction(sortBy field, bool ascending);

 private:
  CFont m_font;
  bool m_ascending = false;
  sortBy m_sortBy = Date;
};
