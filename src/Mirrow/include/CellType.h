// CUGCellType: the object that draws one kind of grid cell and reacts to clicks and keys in it,
// registered with the grid under an id that cells name. It is both the base of every cell type
// and the normal text cell (id 0, the fallback for unset or unknown ids): background with
// odd-row shading, borders, bitmap, aligned text with sign mark, line breaks and overflow into
// empty neighbours, best size, and drawing on paper with scaled fonts.
#pragma once

#include "UGPtrList.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"

class CUGCtrl;
class CUGCell;

class CUGCellType : public CObject {
  DECLARE_DYNAMIC(CUGCellType)

 public:
  CUGCellType() = default;
  ~CUGCellType() override = default;

  virtual int DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF back);
  virtual void DrawBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell);
  virtual void DrawPrintBorder(CDC* dc, RECT* rect, RECT* inner, int col, long row, CUGCell* cell);
  virtual void DrawText(CDC* dc, RECT* rect, int offset, int col, long row, CUGCell* cell, int selected, int current);
  virtual void DrawBackground(CDC* dc, RECT* rect, COLORREF back, int row, int col, CUGCell* cell, bool current,
                              bool selected);
  // How far (negative, in pixels) a left neighbour's text runs into the empty cell (col, row), with
  // that neighbour's column and cell; 0 when none does.
  virtual int GetCellOverlapInfo(CDC* dc, int col, long row, int* overlapCol, CUGCell* overlapCell);
  virtual const char* GetName();
  virtual const UGID* GetUGID();
  virtual int GetEditArea(RECT* rect) { return 0; }
  virtual int SetOption(long option, long param) { return -1; }
  virtual int GetOption(long option, long* param) { return -1; }
  virtual int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) { return 0; }
  virtual int OnRClicked(int col, long row, int updn, RECT* rect, POINT* point) { return 0; }
  virtual int OnDClicked(int col, long row, RECT* rect, POINT* point) { return 0; }
  virtual int OnKeyDown(int col, long row, UINT* key) { return 0; }
  virtual int OnKeyUp(int col, long row, UINT* key) { return 0; }
  virtual int OnCharDown(int col, long row, UINT* key) { return 0; }
  virtual int OnMouseMove(int col, long row, POINT* point, UINT flags) { return 0; }
  virtual void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current);
  virtual int OnDrawFocusRect(CDC* dc, RECT* rect, int col, long row) { return 0; }
  virtual void OnDrawPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current);
  virtual void OnPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell);
  virtual void OnSetFocus(int col, long row, CUGCell* cell) {}
  virtual void OnKillFocus(int col, long row, CUGCell* cell) {}
  virtual void OnChangedCellWidth(int col, long row, int* width) {}
  virtual void OnChangingCellWidth(int col, long row, int* width) {}
  virtual void OnChangedCellHeight(int col, long row, int* height) {}
  virtual void OnChangingCellHeight(int col, long row, int* height) {}
  virtual void GetBestSize(CDC* dc, CSize* size, CUGCell* cell);
  virtual void OnScrolled(int col, long row, CUGCell* cell) {}
  virtual int OnSystemChange() { return 0; }
  virtual LRESULT OnMessage(long param) { return 0; }
  virtual int OnCellTypeNotify(long id, int col, long row, long msg, long param);

  int CanTextEdit() const { return m_canTextEdit; }
  int SetTextEditMode(int mode) {
    m_canTextEdit = mode ? 1 : 0;
    return 0;
  }
  int CanOverLap(CUGCell* cell);
  void SetDrawLabelText(int on) { m_drawLabelText = on; }
  void UseThemes(bool use) {
    m_themeOverride = true;
    m_useThemes = use;
  }
  void ResetThemes() { m_themeOverride = false; }
  COLORREF GetBackColor(long row, CUGCell* cell, int selected, int current, bool joinShading = true);
  static COLORREF MakeOddColor(COLORREF color, COLORREF odd);
  // The colour selected text is drawn in: the wanted one while it stands out from the back
  // colour by a contrast ratio of 4.5 or more, else black or white, whichever stands out more.
  static COLORREF MarkedTextColor(COLORREF wanted, COLORREF back);
  bool DrawThemedText(HDC hdc, int x, int y, RECT* rect, const char* text, int length, DWORD format, int part,
                      int state);

  void SetGridCtrl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
  CUGCtrl* GetGridCtrl() const { return m_ctrl; }
  void SetID(int id) { m_ID = id; }
  int GetID() const { return m_ID; }
  void SetPrintScale(double scale) { m_printScale = scale; }
  double GetPrintScale() const { return m_printScale; }

 protected:
  // Themed drawing is in use for the cell being drawn.
  bool Themed() const;
  // The cell's border (its print border on paper); `inner` gets what lies inside it.
  void DrawCellBorder(CDC* dc, RECT* rect, RECT* inner, int col, long row, CUGCell* cell);

  bool m_themeOverride = false;
  bool m_useThemes = true;
  int m_canTextEdit = 1;
  int m_drawLabelText = 0;
  int m_canOverLap = 1;
  double m_printScale = 1.0;
  CUGCtrl* m_ctrl = nullptr;
  int m_ID = -1;

 private:
  // Odd-band rows are shaded unless the cell is part of a join other than a one-row start.
  bool Shaded(long row, CUGCell* cell) const;
  void DrawLines(CDC* dc, const RECT& rect, RECT* inner, CUGCell* cell);
};
