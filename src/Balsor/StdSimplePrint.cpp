/*
 * Lets a script lay out a table of header, body and tail cells, which is then shown on screen or
 * printed over several pages. BeginPaint empties the layout, SetTab sets the columns and SetFont
 * the font, and TabItem adds cells that keep the columns and font in force at that moment. SetTab
 * must therefore come before the first TabItem. DrawPage serves both outputs, with m_dScale
 * turning layout units into device units. For printing, BeginPrinting must run before Print, since
 * it works out the rows per page.
 */
#include "StdSimplePrint.h"

#include <algorithm>
#include <cstdlib>

#include "ColorRes.h"
#include "ControlSupport.h"
#include "Feedwell.h"
#include "Field.h"
#include "IScript.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/printinfo.h"

namespace {
const char kClassId[] = "{58ADCF51-AAF7-4bbc-91D8-422D50FB547A}";
const char kProgId[] = "Standard.SimplePrint.1";

// Truncates to whole units. The small addition keeps a positive product that falls just under a
// whole number from losing one: 100 * 1.15 is 114.99999999999999 in a double, and still gives 115.
int Scaled(double value, double scale) { return static_cast<int>(value * scale + 0.001); }

// The list and the kind of each item kind text.
struct Kind {
  const char* name;
  int list;  // 0 header, 1 body, 2 tail
  // 1 draws a frame and a filled background behind the text, 0 the text alone; it becomes
  // PrintItem::kind.
  int boxed;
  // The text names a field, and each of its rows becomes a cell of its own.
  bool field;
};
constexpr Kind kKinds[] = {{"HT", 0, 0, false}, {"HTB", 0, 1, false}, {"BT", 1, 0, false}, {"BTB", 1, 1, false},
                           {"TT", 2, 0, false}, {"TTB", 2, 1, false}, {"BF", 1, 0, true},  {"BFB", 1, 1, true}};

// Any value but 0 and 1 means left, which includes the -1 that fnTabItem starts with.
UINT HorizontalFlag(int align) { return align == 0 ? DT_CENTER : align == 1 ? DT_RIGHT : DT_LEFT; }
UINT VerticalFlag(int align) { return align == -1 ? DT_TOP : align == 1 ? DT_BOTTOM : DT_VCENTER; }

// A font of the property text at the scale, made for one drawing.
void MakeScaledFont(const CFontRes& source, double scale, CFont& out) {
  LOGFONT lf{};
  // On failure the font stays without a handle; the callers test for that and keep the font
  // already selected.
  if (!source.GetLogFont(&lf)) return;
  lf.lfHeight = Scaled(lf.lfHeight, scale);
  out.CreateFontIndirect(&lf);
}
}  // namespace

CStdSimplePrint::CStdSimplePrint() {
  DefineClass(kClassId, kProgId);
  // Create uses kProgId as the name of the window class, so the class must be registered before
  // then.
  RegisterControlClass(kProgId);
  m_CurrentFont.FromID(0);
}

CStdSimplePrint::~CStdSimplePrint() {
  if (m_hWnd) DestroyWindow();
}

void CStdSimplePrint::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdSimplePrint;
  AddProperty("RowHeight", "Appearance", "i", EDITOR_TEXT, "", "", &C::getRowHeight, &C::setRowHeight,
              "Height of one row of the page");
  AddMethod("BeginPaint", "()", "", &C::fnBeginPaint, "BeginPaint");
  AddMethod("SetTab", "(nX, nY, strColWidthArr)", "iis", &C::fnSetTab, "Set Tab Position");
  AddMethod("TabItem", "(strItem, nCol, nRow, strText[,nHAlign, nVAlign, nColSpan, nRowSpan, strBackColor])",
            "siis|iiiis", &C::fnTabItem, "Draw Tab Item T=Text TB=TextBox, F=Field, FB=FieldBox");
  AddMethod("SetFont", "(strFontName, nSize, bBold[, bUnderline])", "sib|b", &C::fnSetFont, "SetFont");
}

int CStdSimplePrint::getRowHeight(std::u16string& out) { return ReturnInt(out, m_nRowHeight); }
int CStdSimplePrint::setRowHeight(const std::u16string& text) {
  m_nRowHeight = ToInt(text);
  return 1;
}

// ---- layout by script ----

int CStdSimplePrint::fnBeginPaint(void*, const char*, void*&) {
  m_header.clear();
  m_body.clear();
  m_tail.clear();
  // With no columns AddItem refuses every cell, so SetTab is needed again after each BeginPaint.
  // The current font is kept.
  m_columns.clear();
  m_nXOrigin = m_nRowOffset = 0;
  m_dScale = 1.0;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int CStdSimplePrint::fnSetTab(void* args, const char* format, void*&) {
  int x = 0, y = 0;
  CString widths;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &x, &y, &widths)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  CStringArray parts;
  CUtilFunc::GetArgs(widths, parts, ',');
  // The widths become running edges that start at 0: "50,30,20" gives 0, 50, 80, 100, one entry
  // more than there are widths. A part that does not start with a number counts as width 0.
  m_columns.assign(1, 0);
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) m_columns.push_back(m_columns.back() + std::atoi(parts[i].GetString()));
  // The origin and the row offset are copied into each cell as it is added, so a second SetTab
  // starts another table without moving the cells already there.
  m_nXOrigin = x;
  m_nRowOffset = y;
  return 1;
}

int CStdSimplePrint::fnTabItem(void* args, const char* format, void*&) {
  CString kind, text, back;
  int column = 0, row = 0, hAlign = -1, vAlign = 0, columnSpan = 1, rowSpan = 1;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &kind, &column, &row, &text, &hAlign, &vAlign, &columnSpan,
                                          &rowSpan, &back)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  if (!AddItem(kind, column, row, text, hAlign, vAlign, columnSpan, rowSpan, back)) return 0;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

// Builds the comma-separated form that CFontRes reads: face "F", size 10, bold and not underlined
// give "F,0,10,700,0,0,0".
CString CStdSimplePrint::FontText(const char* face, int size, BOOL bold, BOOL underline) {
  CString text;
  text.Format("%s,%d,%d,%d,%d,%d,%d", face ? face : "", 0, size, bold ? 700 : 0, 0, underline ? 1 : 0, 0);
  return text;
}

int CStdSimplePrint::fnSetFont(void* args, const char* format, void*&) {
  CString face;
  int size = 0, bold = 0, underline = 0;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &face, &size, &bold, &underline)) {
    ORVEX_LOG(CLog::Error, "Argument Parsing Error");
    return 0;
  }
  // A size of 0 means that the first argument is a complete font property text and not just a face
  // name.
  if (size != 0) m_CurrentFont.FromString(FontText(face, size, bold, underline));
  else m_CurrentFont.FromPropertyString(face);
  return 1;
}

BOOL CStdSimplePrint::AddItem(const CString& kindText, int column, int row, const CString& text, int hAlign,
                              int vAlign, int columnSpan, int rowSpan, const CString& back) {
  const int count = static_cast<int>(m_columns.size());
  if (column < 0 || column >= count) {
    ORVEX_LOG(CLog::Error, "Invalid column index");
    return FALSE;
  }
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (kindText == k.name) kind = &k;
  if (!kind) {
    ORVEX_LOG(CLog::Error, "invalid item type (use HT,BT,TT,HTB,BTB,TTB,BF,BFB)");
    return FALSE;
  }
  PrintItem item;
  // The font is kept as text per cell, so a later SetFont leaves this cell alone.
  item.font = m_CurrentFont.ToPropertyString();
  item.kind = kind->boxed;
  item.hAlign = HorizontalFlag(hAlign);
  item.vAlign = VerticalFlag(vAlign);
  item.text = text;
  item.row = row;
  item.column = column;
  // A span below 1 is raised to 1, so a cell covers at least one column and one row.
  item.columnSpan = std::max(1, columnSpan);
  item.rowSpan = std::max(1, rowSpan);
  item.rowOffset = m_nRowOffset;
  item.xOrigin = m_nXOrigin;
  item.left = m_nXOrigin + m_columns[static_cast<std::size_t>(column)];
  // With edges 0, 50, 80, 100 and origin 10, column 1 with span 2 runs from 60 to 100 + 10 + 1 =
  // 111. A span past the last column stops at the last edge. The extra 1 makes neighbouring frames
  // share a line, because Rectangle leaves out the right and bottom edges.
  item.right = m_columns[static_cast<std::size_t>(std::min(column + item.columnSpan, count - 1))] + m_nXOrigin + 1;
  if (kind->boxed && !back.IsEmpty()) {
    CColorRes color;
    // A colour text that cannot be read leaves the default background of the item.
    if (color.FromString(back)) item.back = color.GetColor();
  }
  std::vector<PrintItem>& list = kind->list == 0 ? m_header : kind->list == 1 ? m_body : m_tail;
  if (kind->field) return AddFieldItems(item, text, list);
  list.push_back(item);
  return TRUE;
}

BOOL CStdSimplePrint::AddFieldItems(const PrintItem& model, const CString& name, std::vector<PrintItem>& into) {
  const int dot = name.Find('.');
  if (dot < 0) {
    ORVEX_LOG(CLog::Error, "no control name");
    return FALSE;
  }
  // The name has the form control.field. The part before the first dot finds the control, while
  // GetField gets the whole name.
  CCtrlBase* control = m_pFormCtrl ? m_pFormCtrl->FindControl(name.Left(dot)) : nullptr;
  if (!control) {
    ORVEX_LOG(CLog::Error, "Invalid control name");
    return FALSE;
  }
  IFeedwell* source = control->AsFeedwell();
  if (!source) {
    ORVEX_LOG(CLog::Error, "control is not feedwell");
    return FALSE;
  }
  IField* field = source->GetField(name);
  if (!field) {
    ORVEX_LOG(CLog::Error, "field not found");
    return FALSE;
  }
  for (int k = 0; k < field->GetCount(); ++k) {
    PrintItem item = model;
    item.text = field->GetFmtAt(k);
    // The row given by the script is replaced by the index in the field, so the cells start at the
    // row offset: three values at offset 2 fill rows 2, 3 and 4. An empty field adds nothing and
    // still counts as success.
    item.row = k;
    into.push_back(item);
  }
  return TRUE;
}

// The number of rows a list takes up, counted from row 0: a cell in row 2 with span 1 and offset 1
// makes it 4. An empty list gives 0.
int CStdSimplePrint::RowExtent(const std::vector<PrintItem>& items) {
  int extent = 0;
  for (const PrintItem& item : items) extent = std::max(extent, item.row + item.rowSpan + item.rowOffset);
  return extent;
}

// ---- drawing ----

void CStdSimplePrint::DrawItem(CDC* dc, const PrintItem& item, int page, int offset, int rows) {
  const int first = item.row + item.rowOffset;
  // A cell must lie wholly on the page. With 10 rows to a page, page 1 holds rows 10 to 19.
  if (first < page * rows || first + item.rowSpan - 1 >= (page + 1) * rows) return;
  // The row on its page, counted as the page test counts it.
  const int q = first - page * rows;
  const int h = RowHeight();
  // Everything is added up in layout units and scaled last. With no top margin, row height 20, q 2
  // and offset 40, a cell of one row runs from 80 to 101, and the next starts at 100, so their
  // frames overlap by one line.
  CRect r(Scaled(m_nLeftMargin + item.left, m_dScale), Scaled(m_nTopMargin + q * h + offset, m_dScale),
          Scaled(m_nLeftMargin + item.right, m_dScale),
          Scaled(m_nTopMargin + item.rowSpan * h + q * h + 1 + offset, m_dScale));
  CFontRes font;
  font.FromPropertyString(item.font);
  CFont scaled;
  MakeScaledFont(font, m_dScale, scaled);
  CFont* oldFont = scaled.GetSafeHandle() ? dc->SelectObject(&scaled) : nullptr;
  // The vertical flags only work together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it
  // is and does not underline the next letter.
  const UINT flags = item.vAlign | item.hAlign | DT_SINGLELINE | DT_NOPREFIX;
  if (item.kind == 0) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(item.text, &r, flags);
    dc->SetBkMode(oldMode);
  } else {
    CBrush brush(item.back);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(&r);
    const COLORREF oldBack = dc->SetBkColor(item.back);
    // Keeps the text clear of the frame, by 3 units at the sides and 1 at the top and bottom.
    r.DeflateRect(Scaled(3, m_dScale), Scaled(1, m_dScale));
    dc->DrawText(item.text, &r, flags);
    dc->SetBkColor(oldBack);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  if (oldFont) dc->SelectObject(oldFont);
}

void CStdSimplePrint::DrawPage(CDC* dc, int page, int rows) {
  CFont font;
  MakeScaledFont(m_ZoomFont, m_dScale, font);
  CFont* oldFont = font.GetSafeHandle() ? dc->SelectObject(&font) : nullptr;
  // This is a height in layout units, not a count: two header rows of 20 give 40.
  const int headerRows = RowExtent(m_header) * RowHeight();
  // Header and tail are drawn as page 0 whatever the page, so they repeat on each one; only the
  // body moves on with the page number.
  for (const PrintItem& item : m_header) DrawItem(dc, item, 0, 0, rows);
  for (const PrintItem& item : m_body) DrawItem(dc, item, page, headerRows, rows);
  // The tail takes the rows kept free for it under the body rows of every page.
  const int tailTop = headerRows + rows * RowHeight();
  for (const PrintItem& item : m_tail) DrawItem(dc, item, 0, tailTop, rows);
  if (oldFont) dc->SelectObject(oldFont);
}

void CStdSimplePrint::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // The whole client is filled first, because fnBeginPaint and fnTabItem invalidate without
  // erasing.
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  DrawPage(&dc, 0, std::max(1, m_rcRect.Height() / RowHeight()));
}

void CStdSimplePrint::OnLButtonDown(UINT flags, CPoint pt) {
  SetFocus();
  CWnd::OnLButtonDown(flags, pt);
}

// ---- printing ----

void CStdSimplePrint::BeginPrinting(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  CClientDC screen(this);
  const double y = static_cast<double>(dc->GetDeviceCaps(LOGPIXELSY)) / screen.GetDeviceCaps(LOGPIXELSY);
  const int h = RowHeight();
  // What is left for the body, in printer dots. At 600 against 96 dots per inch y is 6.25; with
  // VERTRES 6600, margins of 20 each, two header rows and one tail row of 20, that is 6600 - 100 *
  // 6.25 = 5975. A row takes 125 dots, so 47 fit.
  m_dPrintableHeight = dc->GetDeviceCaps(VERTRES) -
                       (m_nBottomMargin + m_nTopMargin + RowExtent(m_tail) * h + RowExtent(m_header) * h) * y;
  // A page too short for a row still takes one.
  m_nRowsPerPage = std::max(1, static_cast<int>(m_dPrintableHeight / (h * y)));
  // As many pages as the body rows fill; one page for an empty body.
  const int bodyRows = RowExtent(m_body);
  // The division rounds up: 100 body rows at 47 to a page give 146 / 47 = 3 pages.
  info->SetMaxPage(static_cast<UINT>(std::max(1, (bodyRows + m_nRowsPerPage - 1) / m_nRowsPerPage)));
}

void CStdSimplePrint::Print(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  CClientDC screen(this);
  m_dScale = static_cast<double>(dc->GetDeviceCaps(LOGPIXELSX)) / screen.GetDeviceCaps(LOGPIXELSX);
  // m_nCurPage counts from 1, while DrawPage counts from 0.
  DrawPage(dc, static_cast<int>(info->m_nCurPage) - 1, m_nRowsPerPage);
  // OnPaint draws with the same member, so the screen scale has to be restored.
  m_dScale = 1.0;
}

BOOL CStdSimplePrint::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  if (form) form->AdjustZoom(m_rcRect);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
  if (m_bShow) style |= WS_VISIBLE;
  if (!CreateControlWindow(*this, kProgId, "SimplePrint", style, m_rcRect, parent, id, kProgId)) return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}
