/*
 * Keeps a list of drawing orders that a form script fills through four methods, and replays it for
 * both screen and printer. InitTypeLibrary binds the script names to the fn methods, which parse
 * their arguments and append shapes to m_shapes; BeginPaint empties that list. OnPaint and Print
 * both go through DrawShapes, which differs between them only in scale and offset. Shapes are
 * drawn in the order they were added, so a later one covers an earlier one.
 */
#include "WBControl.h"

#include <algorithm>

#include "ColorRes.h"
#include "ControlSupport.h"
#include "IScript.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/printinfo.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{DB3A8613-2B55-4873-B4E4-16ADBD823BF4}";
const char kClassName[] = "ZozUdira.WeightBalance.1";
const char kArgs[] = "(nLeft, nTop, nWidth, nHeight, nAlign, strText, strColor, strFont, nFontSize, bBold, bVert)";

// A length scaled for the printer, in whole device pixels.
int Scaled(int value, double scale) { return static_cast<int>(value * scale + 0.001); }

// Indexed by CWBShape::alignment, so the order must stay left, centre, right.
constexpr UINT kAlignments[] = {DT_LEFT, DT_CENTER, DT_RIGHT};

}  // namespace

// Create passes the same class name as the window class, so the registration here has to come
// first.
CWBControl::CWBControl() {
  DefineClass(kClassId, kClassName);
  RegisterControlClass(kClassName);
}

CWBControl::~CWBControl() {
  // Done here while the object is still a whole CWBControl; once the base destructors run, its
  // overrides can no longer be reached.
  if (m_hWnd) DestroyWindow();
}

void CWBControl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CWBControl;
  AddMethod("BeginPaint", "()", "", &C::fnBeginPaint, "BeginPaint");
  AddMethod("TextBox", kArgs, "iiiiiss|sibb", &C::fnTextBox, "Box Text");
  AddMethod("Text", kArgs, "iiiiiss|sibb", &C::fnText, "Text");
  AddMethod("Line", "(nLeft, nTop, nRight, nBottom, nThick, strColor)", "iiiiis", &C::fnLine, "Line");
}

BOOL CWBControl::Create(HWND parent, IFormCtrl* form, UINT id) {
  CreateOwnWindow(*this, parent, form, id, kClassName, "ACStatus", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  return 1;
}

BOOL CWBControl::ParseFailed() {
  ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return 0;
}

int CWBControl::fnBeginPaint(void*, const char*, void*&) {
  m_shapes.clear();
  return 1;
}

// Shared by TextBox and Text, which differ only in the kind stored. The shape is made after the
// parse has succeeded, so a failed call leaves the list as it was.
int CWBControl::AddTextShape(int kind, void* args, const char* format) {
  int left = 0, top = 0, width = 0, height = 0, align = 0, size = 0, bold = 0, vertical = 0;
  CString text, colour, face;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &left, &top, &width, &height, &align, &text, &colour, &face,
                                          &size, &bold, &vertical))
    return ParseFailed();
  auto shape = std::make_unique<CWBShape>();
  shape->kind = kind;
  shape->left = left;
  shape->top = top;
  // The extra pixel makes up for Rectangle leaving out the right and bottom edges: left 10 and
  // width 100 give right 111, and the frame's last column is 110.
  shape->right = left + width + 1;
  shape->bottom = top + height + 1;
  shape->text = text;
  shape->size = size;
  // With an empty face DrawShapes uses the control's font, and size and bold then have no effect.
  shape->fontFace = face;
  shape->bold = bold;
  shape->vertical = vertical;
  // The script passes a sign, the shape stores an index: negative becomes 0 (left), zero 1
  // (centre), positive 2 (right).
  shape->alignment = align > 0 ? 2 : align == 0 ? 1 : 0;
  CColorRes res;
  res.FromString(colour);
  shape->colour = res;
  m_shapes.push_back(std::move(shape));
  return 1;
}

int CWBControl::fnTextBox(void* args, const char* format, void*&) { return AddTextShape(CWBShape::kBoxText, args, format); }
int CWBControl::fnText(void* args, const char* format, void*&) { return AddTextShape(CWBShape::kText, args, format); }

int CWBControl::fnLine(void* args, const char* format, void*&) {
  int left = 0, top = 0, right = 0, bottom = 0, thick = 0;
  CString colour;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &left, &top, &right, &bottom, &thick, &colour))
    return ParseFailed();
  auto shape = std::make_unique<CWBShape>();
  shape->kind = CWBShape::kLine;
  shape->left = left;
  shape->top = top;
  // Unlike the text shapes, a line takes its end point from the script directly, with no width or
  // extra pixel added.
  shape->right = right;
  shape->bottom = bottom;
  shape->size = thick;
  CColorRes res;
  res.FromString(colour);
  shape->colour = res;
  m_shapes.push_back(std::move(shape));
  return 1;
}

void CWBControl::DrawShapes(CDC& dc, double scale, CPoint offset) const {
  // Works on a copy of the control's font description, so scaling for a page leaves m_ZoomFont
  // unchanged for the screen.
  LOGFONT base{};
  m_ZoomFont.GetFont()->GetLogFont(&base);
  base.lfHeight = Scaled(base.lfHeight, scale);
  CFont font;
  font.CreateFontIndirect(&base);
  CFont* oldFont = dc.SelectObject(&font);
  for (const auto& shape : m_shapes) {
    CRect rect(Scaled(shape->left, scale), Scaled(shape->top, scale), Scaled(shape->right, scale),
               Scaled(shape->bottom, scale));
    // The offset is added after scaling, so it is in device pixels; Print passes the page's top
    // left corner.
    rect.OffsetRect(offset);
    if (shape->kind == CWBShape::kLine) {
      CPen pen(PS_SOLID, shape->size, shape->colour);
      CPen* oldPen = dc.SelectObject(&pen);
      dc.MoveTo(rect.left, rect.top);
      dc.LineTo(rect.right, rect.bottom);
      // The pen must be out of the device context before it is destroyed at the end of this pass.
      dc.SelectObject(oldPen);
      continue;
    }
    if (shape->kind != CWBShape::kBoxText && shape->kind != CWBShape::kText) continue;
    CBrush brush(shape->colour);
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&frame);
    // Shows only behind boxed text, which is drawn OPAQUE; plain text is drawn TRANSPARENT and
    // leaves what lies under it.
    dc.SetBkColor(shape->colour);
    if (shape->kind == CWBShape::kBoxText) {
      dc.Rectangle(&rect);
      dc.SetBkMode(OPAQUE);
      rect.DeflateRect(Scaled(3, scale), 0);
    } else {
      rect.DeflateRect(3, 0);
      dc.SetBkMode(TRANSPARENT);
    }
    CFont own;
    CFont* textFont = nullptr;
    if (!shape->fontFace.IsEmpty()) {
      // The angle is in tenths of a degree, so 900 turns the text a quarter turn anticlockwise and
      // it reads upwards.
      own.CreateFont(Scaled(shape->size, scale), 0, shape->vertical ? 900 : 0, 0, shape->bold ? 800 : 0, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, shape->fontFace);
      textFont = dc.SelectObject(&own);
    }
    dc.SetTextColor(RGB(0, 0, 0));
    // Upward text starts at the bottom left corner and ignores the alignment. The clamp keeps the
    // table index within 0 to 2, and DT_NOPREFIX prints an ampersand as itself.
    if (shape->vertical)
      dc.TextOut(rect.left, rect.bottom, shape->text);
    else
      dc.DrawText(shape->text, &rect,
                  kAlignments[std::clamp(shape->alignment, 0, 2)] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Font, pen and brush are put back before the local objects are destroyed; textFont is null
    // when no own font was selected.
    if (textFont) dc.SelectObject(textFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
  dc.SelectObject(oldFont);
}

void CWBControl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // OnEraseBkgnd erases nothing, so this fill is what clears the previous picture.
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  DrawShapes(dc, 1.0, CPoint(0, 0));
}

void CWBControl::OnLButtonDown(UINT flags, CPoint pt) {
  SetFocus();
  CWnd::OnLButtonDown(flags, pt);
}

void CWBControl::Print(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_hWnd) return;
  CClientDC screen(this);
  // Printer pixels per screen pixel: 600 dpi against 96 dpi gives 6.25, so the 25 pixel left
  // margin becomes 156 device pixels.
  const double sy = static_cast<double>(dc->GetDeviceCaps(LOGPIXELSY)) / screen.GetDeviceCaps(LOGPIXELSY);
  const double sx = static_cast<double>(dc->GetDeviceCaps(LOGPIXELSX)) / screen.GetDeviceCaps(LOGPIXELSX);
  CRect page = info->m_rectDraw;
  page.top += static_cast<int>(50 * sy);
  page.left += static_cast<int>(25 * sx);
  page.right -= static_cast<int>(30 * sx);
  page.bottom -= static_cast<int>(50 * sy);
  const int width = static_cast<int>(m_rcRect.Width() + 0.5);
  const int height = static_cast<int>(m_rcRect.Height() + 0.5);
  // Both sizes are divisors below.
  if (width <= 0 || height <= 0) return;
  // The smaller ratio serves both directions, which keeps the proportions. A page area of 4000 by
  // 6000 and a control of 800 by 600 give 5.15 and 10.2, so 5.15 is used.
  const double scale = std::min(static_cast<double>(page.Width()) / width * 1.03,
                                static_cast<double>(page.Height()) / height * 1.02);
  DrawShapes(*dc, scale, page.TopLeft());
}
