// CStdSimplePrint ("Standard.SimplePrint.1"): a printable page laid out by script calls. A script
// sets column positions, picks fonts and adds text, boxed text and field items (one row per value
// of a data-source field) to a header, a body and a tail. The body is paged by rows of RowHeight;
// the header repeats above the body rows of every page and the tail below them. The control shows
// the first page on screen and prints every page when it is its form's print control.
#pragma once

#include <string>
#include <vector>

#include "CtrlBase.h"
#include "platform/wnd.h"

class CStdSimplePrint : public CWnd, public CCtrlBase {
 public:
  // One item of the page, placed by columns and rows.
  struct PrintItem {
    CString font;  // the current font when it was added, as property text
    int kind = 0;  // 0 plain text, 1 boxed text
    UINT vAlign = 0;
    UINT hAlign = 0;
    CString text;
    COLORREF back = RGB(255, 255, 255);
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    int rowOffset = 0;
    int xOrigin = 0;
    int left = 0;
    int right = 0;
  };

  CStdSimplePrint();
  ~CStdSimplePrint() override;

  // Added on the window side, in their slot order.
  virtual int getRowHeight(std::u16string& out);
  virtual int setRowHeight(const std::u16string& text);

  // Script methods
  int fnBeginPaint(void* args, const char* format, void*& result);
  int fnSetTab(void* args, const char* format, void*& result);
  int fnTabItem(void* args, const char* format, void*& result);
  int fnSetFont(void* args, const char* format, void*& result);

  // Control base
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void Print(CDC* dc, CPrintInfo* info) override;

  const std::vector<PrintItem>& GetHeader() const { return m_header; }
  const std::vector<PrintItem>& GetBody() const { return m_body; }
  const std::vector<PrintItem>& GetTail() const { return m_tail; }
  const std::vector<int>& GetColumns() const { return m_columns; }
  int GetRowsPerPage() const { return m_nRowsPerPage; }
  // The greatest row + span + offset of a list (0 for an empty list).
  static int RowExtent(const std::vector<PrintItem>& items);
  // The font text SetFont makes of a face, size and flags.
  static CString FontText(const char* face, int size, BOOL bold, BOOL underline);

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint pt) override;

 private:
  // Adds one item (or one per value for field kinds); a log line and FALSE when it cannot.
  BOOL AddItem(const CString& kind, int column, int row, const CString& text, int hAlign, int vAlign, int columnSpan,
               int rowSpan, const CString& back);
  // The values of a "control.field" text as items; FALSE with a log line when there are none.
  BOOL AddFieldItems(const PrintItem& model, const CString& name, std::vector<PrintItem>& into);
  // One page of the layout with `rows` body rows a page, on a screen or printer DC.
  void DrawPage(CDC* dc, int page, int rows);
  void DrawItem(CDC* dc, const PrintItem& item, int page, int offset, int rows);
  int RowHeight() const { return m_nRowHeight > 0 ? m_nRowHeight : 1; }

  std::vector<PrintItem> m_header;
  std::vector<PrintItem> m_body;
  std::vector<PrintItem> m_tail;
  int m_nRowHeight = 18;
  std::vector<int> m_columns;  // 0, then the running sums of the widths of the last SetTab
  int m_nXOrigin = 0;
  int m_nRowOffset = 0;
  double m_dScale = 1.0;
  int m_nLeftMargin = 20;
  int m_nTopMargin = 70;
  int m_nBottomMargin = 40;
  double m_dPrintableHeight = 0;
  int m_nRowsPerPage = 1;
  CFontRes m_CurrentFont;
};
