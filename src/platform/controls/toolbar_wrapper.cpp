/*
 * Wraps the Windows common-controls toolbar at two levels: CToolBarCtrl turns method calls into
 * TB_ messages, while CToolBar is a control bar whose own window is the toolbar. CToolBar lends
 * its handle to the m_ctrl member whenever control-level calls are wanted, and it owns the image
 * list in m_images that the window merely refers to. The window has to exist before buttons or
 * pictures are set, since those calls are messages to it. SetSizes belongs before LoadBitmap or
 * SetBitmap, because the stored image size decides how the strip is cut.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogtemplate.h"
#include "platform/imagelist.h"
#include "platform/toolbar.h"
#include "platform/tooltip.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// ---- CToolBarCtrl -----------------------------------------------------------------------------

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(TOOLBARCLASSNAME, nullptr, style, rect, parent, id);
}

int CToolBarCtrl::AddBitmap(int count, CBitmap* bitmap) {
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr)};
  return Int(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add));
}

int CToolBarCtrl::AddString(LPCSTR text) {
  // TB_ADDSTRING reads a run of null-terminated strings that ends at an extra null, so the
  // terminators are appended explicitly. A null text becomes an empty string.
  std::string both = std::string(text ? text : "") + '\0' + '\0';
  return Int(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(both.c_str()));
}

CString CToolBarCtrl::GetButtonText(int id) const {
  // The first call passes no buffer and only asks for the length; negative means no such button. A
  // length of 4 then gives a 5-byte buffer, leaving room for the terminator.
  int length = GetButtonText(id, nullptr);
  if (length < 0) return CString();
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  GetButtonText(id, buffer.data());
  return CString(buffer.c_str());
}

CToolTipCtrl* CToolBarCtrl::GetToolTips() const {
  return static_cast<CToolTipCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(TB_GETTOOLTIPS))));
}

void CToolBarCtrl::SetToolTips(CToolTipCtrl* tips) {
  Send(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips ? tips->m_hWnd : nullptr));
}

namespace {
CImageList* ListOf(LRESULT handle) { return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(handle)); }
// A null list becomes a null handle, which detaches the toolbar's current list. The setters below
// return the list that was set before.
LPARAM HandleOf(CImageList* list) { return reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr); }
}  // namespace

CImageList* CToolBarCtrl::SetImageList(CImageList* list) { return ListOf(Send(TB_SETIMAGELIST, 0, HandleOf(list))); }
CImageList* CToolBarCtrl::GetImageList() const { return ListOf(Send(TB_GETIMAGELIST)); }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* list) { return ListOf(Send(TB_SETHOTIMAGELIST, 0, HandleOf(list))); }
CImageList* CToolBarCtrl::GetHotImageList() const { return ListOf(Send(TB_GETHOTIMAGELIST)); }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* list) {
  return ListOf(Send(TB_SETDISABLEDIMAGELIST, 0, HandleOf(list)));
}
CImageList* CToolBarCtrl::GetDisabledImageList() const { return ListOf(Send(TB_GETDISABLEDIMAGELIST)); }

// ---- CToolBar ---------------------------------------------------------------------------------

CToolBar::~CToolBar() {
  // m_ctrl only borrows this window's handle, so it is cleared before the member's own destructor
  // runs.
  m_ctrl.m_hWnd = nullptr;
  // The toolbar does not own its image list; a window that is still alive must let go of it before
  // it is destroyed.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::SendMessage(m_hWnd, TB_SETIMAGELIST, 0, 0);
  if (m_images) ImageList_Destroy(m_images);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
  if (!parent) return FALSE;
  SetBorders(borders.left, borders.top, borders.right, borders.bottom);
  m_dwStyle = style & CBRS_ALL;
  // The CBRS_ bits describe the bar and stay in m_dwStyle, so they are stripped from the window
  // style. The CCS_ flags stop the common control from sizing and placing itself, which is left to
  // the bar layout.
  DWORD windowStyle = (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  if (style & CBRS_TOOLTIPS) windowStyle |= TBSTYLE_TOOLTIPS;
  RECT none{0, 0, 0, 0};
  if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, windowStyle | WS_CHILD, none, parent, id)) return FALSE;
  ::SendMessage(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(m_imageSize.cx, m_imageSize.cy));
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  // Kept for SetBitmap, which cuts with this size; a list already built is not recut.
  m_imageSize = image;
  ::SendMessage(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  ::SendMessage(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

void CToolBar::SetHeight(int height) {
  // The height is that of the whole bar, so the borders come off: 30 with borders of 2 and 2 gives
  // 26-pixel buttons. The width is kept.
  CSize button = GetToolBarCtrl().GetButtonSize();
  ::SendMessage(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, height - m_cyTopBorder - m_cyBottomBorder));
}

BOOL CToolBar::LoadBitmap(LPCSTR name) {
  CString path = orvex::res::Find(name, "bmp");
  HBITMAP bitmap = path.IsEmpty() ? nullptr : ::LoadBitmapFromFile(path);
  if (!bitmap) return FALSE;
  // The image list copies the pixels, so the bitmap can be deleted whether or not this succeeds.
  BOOL ok = SetBitmap(bitmap);
  ::DeleteObject(bitmap);
  return ok;
}

// The bar keeps its own image list cut from the strip; the caller keeps the bitmap.
BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
  // Magenta pixels become transparent. With 16-pixel-wide images, a 64-pixel strip yields images 0
  // to 3. On failure the previous list stays in use.
  HIMAGELIST list = ImageList_Create(m_imageSize.cx, m_imageSize.cy, ILC_COLOR32 | ILC_MASK, 8, 8);
  if (!list || ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)) < 0) {
    if (list) ImageList_Destroy(list);
    return FALSE;
  }
  ::SendMessage(m_hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  // Destroyed only after the window has switched to the new list, so it never refers to a dead
  // one.
  if (m_images) ImageList_Destroy(m_images);
  m_images = list;
  return TRUE;
}

// Replaces all buttons, deleting index 0 until none remain. A null ids array produces count
// separators.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  while (::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessage(m_hWnd, TB_DELETEBUTTON, 0, 0);
  std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(0, count)));
  // Counts real buttons only, so separators use up no picture: button, separator, button get image
  // 0, none and 1.
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON& b = buttons[static_cast<size_t>(i)];
    b.iString = -1;
    UINT id = ids ? ids[i] : ID_SEPARATOR;
    if (id == ID_SEPARATOR) {
      b.fsStyle = TBSTYLE_SEP;
      continue;
    }
    b.idCommand = static_cast<int>(id);
    b.fsState = TBSTATE_ENABLED;
    b.iBitmap = image++;
  }
  if (count > 0)
    ::SendMessage(m_hWnd, TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data()));
  return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const { return static_cast<int>(::SendMessage(m_hWnd, TB_COMMANDTOINDEX, id, 0)); }

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON b{};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return 0;
  // Separators made by SetButtons have command 0; one given an id through SetButtonInfo reports
  // that id instead.
  return (b.fsStyle & TBSTYLE_SEP) && b.idCommand == 0 ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const {
  if (rect) ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

UINT CToolBar::GetButtonStyle(int index) const {
  TBBUTTON b{};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return 0;
  // Low word is the style, high word the state with the enabled bit flipped, so an ordinary
  // enabled button reads as 0 there and a disabled one has the bit set.
  return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
  info.fsStyle = static_cast<BYTE>(LOWORD(style));
  // Flipping the same bit again undoes the packing of GetButtonStyle, so a value read there can be
  // written back.
  info.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
  ::SendMessage(m_hWnd, TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

// When the index is invalid the three outputs are left untouched, so callers should initialise
// them.
void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  TBBUTTON b{};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return;
  id = static_cast<UINT>(b.idCommand);
  style = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
  image = b.iBitmap;
}

// For a separator `image` is its width: the room a control placed over it gets.
void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE | TBIF_SIZE;
  info.idCommand = static_cast<int>(id);
  info.fsStyle = static_cast<BYTE>(LOWORD(style));
  info.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
  info.iImage = image;
  info.cx = (style & TBBS_SEPARATOR) ? static_cast<WORD>(image) : 0;
  ::SendMessage(m_hWnd, TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  // The structure also serves for reading text, hence its non-const pointer; setting only reads
  // from it.
  info.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)));
}

CString CToolBar::GetButtonText(int index) const {
  TBBUTTON b{};
  if (!::SendMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return CString();
  // Text is looked up by command id, so the index is first translated through the button record.
  return GetToolBarCtrl().GetButtonText(b.idCommand);
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
  // Refreshed on every call, so the shared wrapper follows the bar's current window.
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  SIZE buttons{0, 0};
  ::SendMessage(m_hWnd, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&buttons));
  // Buttons of 100 by 22 with no borders give 102 by 24; stretched horizontally, that becomes
  // 32767 by 24.
  CSize size(buttons.cx + m_cxLeftBorder + m_cxRightBorder + 2, buttons.cy + m_cyTopBorder + m_cyBottomBorder + 2);
  if (stretch) {
    if (horz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}
