// CUGFeedwell: the data-source interface of the grid engine. The engine keeps no cells of its
// own: it reads and writes them through a source, one per column at most, with a default source
// per sheet. Results: 0 done, 1 failed, -1 not offered by this source (the base's answer for
// everything); notifications answer 1 to allow and 0 to refuse.
#pragma once

#include "platform/cstring.h"

// Base class that concrete data sources derive from. Each virtual has a working default body, so a
// source overrides just the operations it supports and the rest report themselves as not offered
// or let the action go ahead. Results come back through the return value and data through pointer
// arguments, which the defaults leave untouched. The only state held here is the link to a grid
// and an id.
class CUGCtrl;
class CUGCell;
class CWnd;

class CUGFeedwell {
 public:
  CUGFeedwell() = default;
  virtual ~CUGFeedwell() = default;
  // A copy would carry the same id and grid pointer as its original, so copying is disabled.
  CUGFeedwell(const CUGFeedwell&) = delete;
  CUGFeedwell& operator=(const CUGFeedwell&) = delete;

  virtual int Open(const char* name, const char* option) { return -1; }
  // Answers 0 rather than -1, because -1 would count as true in a plain condition.
  virtual int IsOpen() { return 0; }
  virtual int SetPassword(const char* user, const char* password) { return -1; }
  virtual int Close() { return -1; }
  virtual int Save() { return -1; }
  virtual int SaveAs(const char* name, const char* option) { return -1; }
  // The default -1 differs from 0, an empty source, so check for it before using the result as a
  // count.
  virtual long GetNumRows() { return -1; }
  virtual int GetNumCols() { return -1; }
  virtual int GetColName(int col, CString* name) { return -1; }
  virtual int GetColType(int col, int* type) { return -1; }
  virtual int GetColFromName(const char* name, int* col) { return -1; }
  // Overriding just one AppendRow hides the other when called through the derived type; SortBy
  // behaves the same way.
  virtual int AppendRow(CUGCell** cells, int count) { return -1; }
  virtual int AppendRow() { return -1; }
  virtual int InsertRow(long row) { return -1; }
  virtual int AppendCol() { return -1; }
  virtual int InsertCol(int col) { return -1; }
  virtual int DeleteRow(long row) { return -1; }
  virtual int DeleteCol(int col) { return -1; }
  virtual int DeleteCell(int col, long row) { return -1; }
  virtual int Empty() { return -1; }
  virtual int GetCell(int col, long row, CUGCell* cell) { return -1; }
  virtual int SetCell(int col, long row, CUGCell* cell) { return -1; }
  virtual int GetCellTail(int col, long row, CUGCell* cell) { return -1; }
  virtual int SetCellTail(int col, long row, CUGCell* cell) { return -1; }
  // The flags are long here but int in FindNext; an override with the wrong type becomes a
  // separate function that base calls never reach.
  virtual int FindFirst(CString* text, int* col, long* row, long flags) { return -1; }
  virtual int FindNext(CString* text, int* col, long* row, int flags) { return -1; }
  virtual int SortBy(int* cols, int count, int flags) { return -1; }
  virtual int SortBy(int col, int flags) { return -1; }
  virtual int SetOption(int option, long value1, long value2) { return -1; }
  virtual int GetOption(int option, long* value1, long* value2) { return -1; }
  virtual int OnHitTop(long rows, long rowsBefore, long* rowsFound) { return -1; }
  virtual int OnHitBottom(long rows, long rowsPast, long* rowsFound) { return -1; }
  virtual void OnRowChange(long oldRow, long newRow) {}
  virtual void OnColChange(int oldCol, int newCol) {}
  virtual int OnCanMove(int oldCol, long oldRow, int newCol, long newRow) { return 1; }
  virtual int StartTransaction() { return -1; }
  virtual int CancelTransaction() { return -1; }
  virtual int FinishTransaction() { return -1; }
  virtual int OnEditStart(int col, long row, CWnd** editor) { return 1; }
  // The key is passed by pointer, so an override can replace the character as well as refuse it.
  virtual int OnEditVerify(int col, long row, CWnd* editor, UINT* key) { return 1; }
  virtual int OnEditFinish(int col, long row, CWnd* editor, const char* text, int cancelled) { return 1; }
  virtual int OnEditContinue(int oldCol, long oldRow, int* newCol, long* newRow) { return 1; }
  virtual int GetPrevNonBlankCol(int* col, long row) { return -1; }

  void SetID(long id) { m_ID = id; }
  long GetID() const { return m_ID; }
  // Stores the bare pointer without taking ownership; the destructor does not delete the grid.
  void SetGridCtrl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
  CUGCtrl* GetGridCtrl() const { return m_ctrl; }

 protected:
  CUGCtrl* m_ctrl = nullptr;
  // Stays -1 until SetID is called.
  long m_ID = -1;
};
