// The tool bar window class.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/barpaint.h"
#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "imagelist_internal.h"
#include "platform/imagelist.h"
#include "platform/toolbar.h"
#include "platform/tooltip.h"

namespace orvex::controls {

namespace {

// Draws and runs a row of command buttons in one child window. The registered procedure passes
// messages to ToolBarControl::Handle, whose table leads to the On... handlers. Those that change
// sizes or visibility go through Layout, which gives each button its rectangle and then refreshes
// the tooltip's tools. Hit testing, painting and the rectangle queries read those stored
// rectangles, so a layout must follow such a change before they are used. A press starts in
// OnLButtonDown, is followed in OnMouseMove and ends in OnLButtonUp, which has Click tell the
// parent. Notifications run the parent's code in the middle of a handler, so m_dead and the button
// index are tested again afterwards.
constexpr int kDivider = 2;       // the etched line along the top unless CCS_NODIVIDER
// A separator's own width comes from its image field or from TB_SETBUTTONINFO, see ButtonWidth.
constexpr int kSeparator = 8;     // a separator's width when it names none
// Added to the button's width in ButtonWidth, taken off the face in PaintButton and tested in
// OnLButtonDown; the three must agree, or clicks miss the drawn arrow.
constexpr int kArrowPart = 14;    // the arrow part of a drop-down button
constexpr int kTextPad = 6;

// State of one bar. Buttons are kept by value in a vector and addressed by index inside the class,
// while most messages name them by command id and go through IndexOf or ByCommand. Pointers and
// references into the vector go stale when buttons are added or removed, which a parent may do
// during a notification.
class ToolBarControl : public ControlBase {
 public:
  // Notifications go to the creating parent until TB_SETPARENT names another window.
  ToolBarControl(HWND hwnd, const CREATESTRUCT* cs) : m_hwnd(hwnd), m_notify(cs ? cs->hwndParent : nullptr) {}
  ~ToolBarControl() override;
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ToolBarControl::*)(WPARAM, LPARAM);
  // One button or separator. The text is an owned copy, so the caller's TBBUTTON strings need not
  // outlive the call that added it.
  struct Button {
    // Index into the image lists, negative for no image. For a separator it holds the width
    // instead.
    int image = 0;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = 0;
    DWORD_PTR data = 0;
    std::string text;
    // When above 0 it fixes the width outright, ahead of the separator, autosize and arrow rules
    // in ButtonWidth.
    int cx = 0;  // set by TB_SETBUTTONINFO with TBIF_SIZE
    // In client coordinates, written by Layout; empty while the button is hidden.
    RECT rect{};  // laid out
  };

  DWORD Style() const { return StyleOf(m_hwnd); }
  bool Flat() const { return (Style() & TBSTYLE_FLAT) != 0; }
  bool List() const { return (Style() & TBSTYLE_LIST) != 0; }
  int Count() const { return static_cast<int>(m_buttons.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int IndexOf(int command) const;
  Button* ByCommand(int command);
  bool IsSeparator(const Button& b) const { return (b.style & TBSTYLE_SEP) != 0; }
  // With TB_SETMAXTEXTROWS at 0 the texts stay stored but take no room and are not drawn; the
  // tooltip and TB_GETBUTTONTEXT still use them.
  bool HasText(const Button& b) const { return !b.text.empty() && m_maxTextRows > 0; }
  // True when the arrow is a part of its own beside the face. It needs the drop-down style and the
  // extended style together, and BTNS_WHOLEDROPDOWN turns it off.
  bool DropArrow(const Button& b) const {
    return (b.style & BTNS_DROPDOWN) && (m_exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN);
  }
  SIZE ImageSize() const;
  SIZE ButtonSize() const;
  int ButtonWidth(const Button& b, const SIZE& uniform) const;
  // Rows start below the divider, which Paint draws in these same pixels.
  int Top() const { return (Style() & CCS_NODIVIDER) ? 0 : kDivider; }
  void Layout();
  void Place();
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  // For changes that can move or resize buttons. Changes of look alone call Redraw and leave the
  // rectangles as they are.
  void Changed() {
    Layout();
    Redraw();
  }
  int HitTest(POINT pt) const;
  // Falls back to the real parent when the window named for notifications is gone or was never
  // given.
  HWND NotifyWindow() const { return ::IsWindow(m_notify) ? m_notify : ::GetParent(m_hwnd); }
  LRESULT Notify(UINT code, NMHDR* hdr) { return SendNotify(m_hwnd, NotifyWindow(), code, hdr); }
  LRESULT NotifyButton(UINT code, int index);
  void Relay(UINT message, WPARAM wParam, LPARAM lParam);
  void SetHot(int index, DWORD flags);
  void CheckInGroup(int index);
  void Click(int index);
  void SyncTools();
  Button FromTbButton(const TBBUTTON& b) const;
  LRESULT SetStateBit(WPARAM command, BYTE bit, bool on);
  LRESULT IsStateBit(WPARAM command, BYTE bit) const;
  HIMAGELIST OwnImages();

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  // A new width can change where rows wrap. This lays out the buttons but does not resize the
  // window, as Place does, so it cannot set off another WM_SIZE.
  LRESULT OnSize(WPARAM, LPARAM) {
    Changed();
    return 0;
  }
  LRESULT OnPaint(WPARAM wParam, LPARAM);
  // Paint fills the whole client area itself; erasing first would only add flicker.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetFont(WPARAM wParam, LPARAM) {
    m_font = reinterpret_cast<HFONT>(wParam);
    Changed();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  // As in the handlers below, wParam is a command id, not an index, and just the low word of
  // lParam decides on or off.
  LRESULT OnEnableButton(WPARAM wParam, LPARAM lParam) { return SetStateBit(wParam, TBSTATE_ENABLED, LOWORD(lParam)); }
  LRESULT OnCheckButton(WPARAM wParam, LPARAM lParam) { return SetStateBit(wParam, TBSTATE_CHECKED, LOWORD(lParam)); }
  LRESULT OnPressButton(WPARAM wParam, LPARAM lParam) { return SetStateBit(wParam, TBSTATE_PRESSED, LOWORD(lParam)); }
  LRESULT OnHideButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnIndeterminate(WPARAM wParam, LPARAM lParam) {
    return SetStateBit(wParam, TBSTATE_INDETERMINATE, LOWORD(lParam));
  }
  LRESULT OnMarkButton(WPARAM wParam, LPARAM lParam) { return SetStateBit(wParam, TBSTATE_MARKED, LOWORD(lParam)); }
  LRESULT OnIsEnabled(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_ENABLED); }
  LRESULT OnIsChecked(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_CHECKED); }
  LRESULT OnIsPressed(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_PRESSED); }
  LRESULT OnIsHidden(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_HIDDEN); }
  LRESULT OnIsIndeterminate(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_INDETERMINATE); }
  LRESULT OnIsHighlighted(WPARAM wParam, LPARAM) { return IsStateBit(wParam, TBSTATE_MARKED); }
  LRESULT OnSetState(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetState(WPARAM wParam, LPARAM);
  LRESULT OnAddBitmap(WPARAM wParam, LPARAM lParam);
  LRESULT OnAddButtons(WPARAM wParam, LPARAM lParam);
  LRESULT OnInsertButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteButton(WPARAM wParam, LPARAM);
  LRESULT OnGetButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonCount(WPARAM, LPARAM) { return Count(); }
  LRESULT OnCommandToIndex(WPARAM wParam, LPARAM) { return IndexOf(static_cast<int>(wParam)); }
  LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
  // The size is ignored: button arrays are read with the TBBUTTON layout this code was built with.
  LRESULT OnButtonStructSize(WPARAM, LPARAM) { return 0; }
  LRESULT OnSetButtonSize(WPARAM, LPARAM lParam);
  LRESULT OnSetBitmapSize(WPARAM, LPARAM lParam);
  LRESULT OnAutoSize(WPARAM, LPARAM) {
    Place();
    return 0;
  }
  LRESULT OnGetToolTips(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_tips); }
  LRESULT OnSetToolTips(WPARAM wParam, LPARAM);
  // Returns the previous notification window. The window's real parent does not change, so Place
  // still aligns to that one.
  LRESULT OnSetParent(WPARAM wParam, LPARAM) {
    return reinterpret_cast<LRESULT>(std::exchange(m_notify, reinterpret_cast<HWND>(wParam)));
  }
  LRESULT OnGetRows(WPARAM, LPARAM) { return m_rows; }
  LRESULT OnSetCmdId(WPARAM wParam, LPARAM lParam);
  LRESULT OnChangeBitmap(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetBitmap(WPARAM wParam, LPARAM);
  LRESULT OnGetButtonText(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetIndent(WPARAM wParam, LPARAM) {
    m_indent = static_cast<int>(wParam);
    Changed();
    return TRUE;
  }
  LRESULT OnSetImageList(WPARAM, LPARAM lParam) { return SetList(&m_images, lParam); }
  LRESULT OnGetImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_images); }
  LRESULT OnSetHotImageList(WPARAM, LPARAM lParam) { return SetList(&m_hotImages, lParam); }
  LRESULT OnGetHotImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hotImages); }
  LRESULT OnSetDisabledImageList(WPARAM, LPARAM lParam) { return SetList(&m_disabledImages, lParam); }
  LRESULT OnGetDisabledImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_disabledImages); }
  // Returns the list that was set before. The bar does not take over ownership of a list passed
  // in; the destructor frees m_ownImages alone.
  LRESULT SetList(HIMAGELIST* which, LPARAM lParam) {
    HIMAGELIST old = std::exchange(*which, reinterpret_cast<HIMAGELIST>(lParam));
    Changed();
    return reinterpret_cast<LRESULT>(old);
  }
  // An unknown command becomes -1, survives the trip through WPARAM and back to int, and fails the
  // Valid test in OnGetItemRect, so the answer is FALSE.
  LRESULT OnGetRect(WPARAM wParam, LPARAM lParam) { return OnGetItemRect(static_cast<WPARAM>(IndexOf(static_cast<int>(wParam))), lParam); }
  LRESULT OnSetStyle(WPARAM, LPARAM lParam);
  LRESULT OnGetStyle(WPARAM, LPARAM) { return static_cast<LRESULT>(Style()); }
  LRESULT OnGetButtonSize(WPARAM, LPARAM) {
    SIZE s = ButtonSize();
    return MAKELRESULT(s.cx, s.cy);
  }
  LRESULT OnSetMaxTextRows(WPARAM wParam, LPARAM) {
    m_maxTextRows = static_cast<int>(wParam);
    Changed();
    return TRUE;
  }
  LRESULT OnGetTextRows(WPARAM, LPARAM) { return m_maxTextRows; }
  LRESULT OnGetButtonInfo(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetButtonInfo(WPARAM wParam, LPARAM lParam);
  LRESULT OnHitTest(WPARAM, LPARAM lParam);
  LRESULT OnGetHotItem(WPARAM, LPARAM) { return m_hot; }
  // Takes an index, with -1 for none. The parent is asked first and can refuse, so the returned
  // old index does not show whether the change took place.
  LRESULT OnSetHotItem(WPARAM wParam, LPARAM) {
    int old = m_hot;
    SetHot(static_cast<int>(wParam), HICF_OTHER);
    return old;
  }
  LRESULT OnGetMaxSize(WPARAM, LPARAM lParam);
  LRESULT OnSetExtendedStyle(WPARAM, LPARAM lParam) {
    DWORD old = std::exchange(m_exStyle, static_cast<DWORD>(lParam));
    Changed();
    return old;
  }
  LRESULT OnGetExtendedStyle(WPARAM, LPARAM) { return m_exStyle; }

  void Paint(HDC dc);
  void PaintButton(HDC dc, int index);
  void PaintSeparator(HDC dc, const Button& b);

  HWND m_hwnd;
  HWND m_notify;
  HFONT m_font = nullptr;
  // Order on the bar. m_hot and m_pressed are indices into this vector and need adjusting when it
  // is edited.
  std::vector<Button> m_buttons;
  // Texts from TB_ADDSTRING, picked by index in FromTbButton. Entries are appended and not
  // removed, so indices handed out stay good.
  std::vector<std::string> m_strings;
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_hotImages = nullptr;
  HIMAGELIST m_disabledImages = nullptr;
  HIMAGELIST m_ownImages = nullptr;  // made for TB_ADDBITMAP
  // Image size in use while there is no image list, and the size given to m_ownImages when that is
  // made.
  SIZE m_bitmapSize{16, 15};
  // Works as a minimum: ButtonSize still grows past it for larger images or texts.
  SIZE m_buttonSize{0, 0};  // 0: from the images and texts
  HWND m_tips = nullptr;
  // Set when OnCreate made the tooltip window; only then may the bar destroy it.
  bool m_ownTips = false;
  // Kept apart from m_buttons because by the time the tools are removed the buttons may already
  // have other ids or be gone.
  std::vector<int> m_tools;  // command ids registered with the tooltip
  DWORD m_exStyle = 0;
  int m_indent = 0;
  int m_maxTextRows = 1;
  // Counted by Layout; Place turns it into the window's height.
  int m_rows = 1;
  // Index of the button held down with the mouse, or -1. The bar has the capture while it is set.
  int m_pressed = -1;
  // Whether the pointer is over the held button. It decides between click and no click on release,
  // and has meaning only for a press begun in OnLButtonDown.
  bool m_pressedInside = false;
  // Index of the hot button, or -1. Set through SetHot so that the parent hears of it and may
  // refuse.
  int m_hot = -1;
  // True while a WM_MOUSELEAVE is on order. TrackMouseEvent delivers it once, so OnMouseLeave
  // clears this and the next move orders it again.
  bool m_tracking = false;
};

ToolBarControl::~ToolBarControl() {
  if (m_ownImages) ImageList_Destroy(m_ownImages);
}

// The table is built once and shared by all bars. A double click is handled like a press, so the
// second of two quick clicks counts too, and WM_PRINTCLIENT paints through the same path as
// WM_PAINT.
bool ToolBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &ToolBarControl::OnCreate},
      {WM_DESTROY, &ToolBarControl::OnDestroy},
      {WM_SIZE, &ToolBarControl::OnSize},
      {WM_PAINT, &ToolBarControl::OnPaint},
      {WM_PRINTCLIENT, &ToolBarControl::OnPaint},
      {WM_ERASEBKGND, &ToolBarControl::OnEraseBkgnd},
      {WM_SETFONT, &ToolBarControl::OnSetFont},
      {WM_GETFONT, &ToolBarControl::OnGetFont},
      {WM_MOUSEMOVE, &ToolBarControl::OnMouseMove},
      {WM_MOUSELEAVE, &ToolBarControl::OnMouseLeave},
      {WM_LBUTTONDOWN, &ToolBarControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ToolBarControl::OnLButtonDown},
      {WM_LBUTTONUP, &ToolBarControl::OnLButtonUp},
      {WM_RBUTTONUP, &ToolBarControl::OnRButtonUp},
      {WM_CAPTURECHANGED, &ToolBarControl::OnCaptureChanged},
      {WM_COMMAND, &ToolBarControl::OnCommand},
      {WM_NOTIFY, &ToolBarControl::OnNotify},
      {TB_ENABLEBUTTON, &ToolBarControl::OnEnableButton},
      {TB_CHECKBUTTON, &ToolBarControl::OnCheckButton},
      {TB_PRESSBUTTON, &ToolBarControl::OnPressButton},
      {TB_HIDEBUTTON, &ToolBarControl::OnHideButton},
      {TB_INDETERMINATE, &ToolBarControl::OnIndeterminate},
      {TB_MARKBUTTON, &ToolBarControl::OnMarkButton},
      {TB_ISBUTTONENABLED, &ToolBarControl::OnIsEnabled},
      {TB_ISBUTTONCHECKED, &ToolBarControl::OnIsChecked},
      {TB_ISBUTTONPRESSED, &ToolBarControl::OnIsPressed},
      {TB_ISBUTTONHIDDEN, &ToolBarControl::OnIsHidden},
      {TB_ISBUTTONINDETERMINATE, &ToolBarControl::OnIsIndeterminate},
      {TB_ISBUTTONHIGHLIGHTED, &ToolBarControl::OnIsHighlighted},
      {TB_SETSTATE, &ToolBarControl::OnSetState},
      {TB_GETSTATE, &ToolBarControl::OnGetState},
      {TB_ADDBITMAP, &ToolBarControl::OnAddBitmap},
      {TB_ADDBUTTONS, &ToolBarControl::OnAddButtons},
      {TB_INSERTBUTTON, &ToolBarControl::OnInsertButton},
      {TB_DELETEBUTTON, &ToolBarControl::OnDeleteButton},
      {TB_GETBUTTON, &ToolBarControl::OnGetButton},
      {TB_BUTTONCOUNT, &ToolBarControl::OnButtonCount},
      {TB_COMMANDTOINDEX, &ToolBarControl::OnCommandToIndex},
      {TB_ADDSTRING, &ToolBarControl::OnAddString},
      {TB_GETITEMRECT, &ToolBarControl::OnGetItemRect},
      {TB_BUTTONSTRUCTSIZE, &ToolBarControl::OnButtonStructSize},
      {TB_SETBUTTONSIZE, &ToolBarControl::OnSetButtonSize},
      {TB_SETBITMAPSIZE, &ToolBarControl::OnSetBitmapSize},
      {TB_AUTOSIZE, &ToolBarControl::OnAutoSize},
      {TB_GETTOOLTIPS, &ToolBarControl::OnGetToolTips},
      {TB_SETTOOLTIPS, &ToolBarControl::OnSetToolTips},
      {TB_SETPARENT, &ToolBarControl::OnSetParent},
      {TB_GETROWS, &ToolBarControl::OnGetRows},
      {TB_SETCMDID, &ToolBarControl::OnSetCmdId},
      {TB_CHANGEBITMAP, &ToolBarControl::OnChangeBitmap},
      {TB_GETBITMAP, &ToolBarControl::OnGetBitmap},
      {TB_GETBUTTONTEXT, &ToolBarControl::OnGetButtonText},
      {TB_SETINDENT, &ToolBarControl::OnSetIndent},
      {TB_SETIMAGELIST, &ToolBarControl::OnSetImageList},
      {TB_GETIMAGELIST, &ToolBarControl::OnGetImageList},
      {TB_GETRECT, &ToolBarControl::OnGetRect},
      {TB_SETHOTIMAGELIST, &ToolBarControl::OnSetHotImageList},
      {TB_GETHOTIMAGELIST, &ToolBarControl::OnGetHotImageList},
      {TB_SETDISABLEDIMAGELIST, &ToolBarControl::OnSetDisabledImageList},
      {TB_GETDISABLEDIMAGELIST, &ToolBarControl::OnGetDisabledImageList},
      {TB_SETSTYLE, &ToolBarControl::OnSetStyle},
      {TB_GETSTYLE, &ToolBarControl::OnGetStyle},
      {TB_GETBUTTONSIZE, &ToolBarControl::OnGetButtonSize},
      {TB_SETMAXTEXTROWS, &ToolBarControl::OnSetMaxTextRows},
      {TB_GETTEXTROWS, &ToolBarControl::OnGetTextRows},
      {TB_GETBUTTONINFO, &ToolBarControl::OnGetButtonInfo},
      {TB_SETBUTTONINFO, &ToolBarControl::OnSetButtonInfo},
      {TB_HITTEST, &ToolBarControl::OnHitTest},
      {TB_GETHOTITEM, &ToolBarControl::OnGetHotItem},
      {TB_SETHOTITEM, &ToolBarControl::OnSetHotItem},
      {TB_GETMAXSIZE, &ToolBarControl::OnGetMaxSize},
      {TB_SETEXTENDEDSTYLE, &ToolBarControl::OnSetExtendedStyle},
      {TB_GETEXTENDEDSTYLE, &ToolBarControl::OnGetExtendedStyle},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Life -------------------------------------------------------------------------------------

LRESULT ToolBarControl::OnCreate(WPARAM, LPARAM) {
  // The tooltip has to exist before Place, because the layout in there registers the buttons with
  // it.
  if (Style() & TBSTYLE_TOOLTIPS) {
    m_tips = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hwnd, nullptr,
                              nullptr, nullptr);
    m_ownTips = m_tips != nullptr;
  }
  Place();
  return 0;
}

// Destroys a tooltip the bar made and leaves one from TB_SETTOOLTIPS to its owner. With m_tips
// cleared, later calls of Relay and SyncTools do nothing.
LRESULT ToolBarControl::OnDestroy(WPARAM, LPARAM) {
  if (m_ownTips && ::IsWindow(m_tips)) ::DestroyWindow(m_tips);
  m_tips = nullptr;
  return 0;
}

// ---- Layout -----------------------------------------------------------------------------------

int ToolBarControl::IndexOf(int command) const {
  for (int i = 0; i < Count(); ++i)
    if (m_buttons[static_cast<size_t>(i)].command == command) return i;
  return -1;
}

// The pointer is good until the vector changes; do not hold it across a notification.
ToolBarControl::Button* ToolBarControl::ByCommand(int command) {
  int i = IndexOf(command);
  return i < 0 ? nullptr : &m_buttons[static_cast<size_t>(i)];
}

// The image list decides when there is one and it answers; otherwise the size from
// TB_SETBITMAPSIZE holds.
SIZE ToolBarControl::ImageSize() const {
  if (m_images) {
    int cx = 0, cy = 0;
    if (ImageList_GetIconSize(m_images, &cx, &cy)) return SIZE{cx, cy};
  }
  return m_bitmapSize;
}

// One size for every button that does not size itself: room for the image and the widest text.
SIZE ToolBarControl::ButtonSize() const {
  SIZE image = ImageSize();
  int textWidth = 0;
  bool anyText = false;
  for (const Button& b : m_buttons) {
    if (IsSeparator(b) || !HasText(b)) continue;
    anyText = true;
    textWidth = std::max(textWidth, TextWidth(m_font, b.text));
  }
  int lineHeight = LineHeightOf(m_font);
  // With the default 16 by 15 image this gives 23 by 22. The 7 spare pixels leave 3 before the
  // image and 4 after it when PaintButton centres it.
  SIZE s{image.cx + 7, image.cy + 7};
  // Text to the right of the image adds width, text below it adds height. For a 16 by 15 image, a
  // 40 pixel text and a 13 pixel line, the list style gives 16 + 7 + 40 + 6 = 69 by 22, the other
  // max(23, 46) = 46 by 15 + 13 + 8 = 36.
  if (anyText && List()) {
    s.cx = image.cx + 7 + textWidth + kTextPad;
    s.cy = std::max(image.cy, lineHeight) + 7;
  } else if (anyText) {
    s.cx = std::max(s.cx, textWidth + kTextPad);
    s.cy = image.cy + lineHeight + 8;
  }
  if (m_buttonSize.cx > 0) s.cx = std::max(s.cx, m_buttonSize.cx);
  if (m_buttonSize.cy > 0) s.cy = std::max(s.cy, m_buttonSize.cy);
  return s;
}

// Picks the width by precedence: the explicit size, then the separator rule, then the autosize or
// uniform width plus the arrow part. The uniform size is passed in because working it out measures
// all the texts.
int ToolBarControl::ButtonWidth(const Button& b, const SIZE& uniform) const {
  if (b.cx > 0) return b.cx;
  if (IsSeparator(b)) return b.image > 0 ? b.image : kSeparator;
  int w = uniform.cx;
  // An autosize button measures its own content and leaves the uniform width, with its
  // TB_SETBUTTONSIZE minimum, aside. An image of 16 without text gives 23, and a separate arrow
  // part makes it 37.
  if (b.style & BTNS_AUTOSIZE) {
    SIZE image = ImageSize();
    w = image.cx + 7 + (HasText(b) ? (List() ? TextWidth(m_font, b.text) + kTextPad : 0) : 0);
    if (HasText(b) && !List()) w = std::max(w, TextWidth(m_font, b.text) + kTextPad);
  }
  if (DropArrow(b)) w += kArrowPart;
  return w;
}

// Places the buttons left to right in rows of equal height and counts the rows. With no indent,
// the divider, 23 by 22 buttons and a client 60 wide, the third button would end at 69, so it
// starts the second row at y = 2 + 22 = 24.
void ToolBarControl::Layout() {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  SIZE uniform = ButtonSize();
  bool wrap = (Style() & TBSTYLE_WRAPABLE) != 0;
  int x = m_indent, y = Top();
  m_rows = 1;
  for (Button& b : m_buttons) {
    // A hidden button takes no room, and since the loop moves on here its wrap bit does not break
    // the row either.
    if (b.state & TBSTATE_HIDDEN) {
      b.rect = RECT{};
      continue;
    }
    int w = ButtonWidth(b, uniform);
    // The test against the indent keeps a button wider than the client in the row it starts;
    // without it an empty row would be put before that button.
    if (wrap && x > m_indent && x + w > client.right) {
      x = m_indent;
      y += uniform.cy;
      ++m_rows;
    }
    b.rect = RECT{x, y, x + w, y + uniform.cy};
    x += w;
    // TBSTATE_WRAP ends the row after this button, whether or not the bar has the wrapping style.
    if (b.state & TBSTATE_WRAP) {
      x = m_indent;
      y += uniform.cy;
      ++m_rows;
    }
  }
  // The tools carry the rectangles just computed, so they are renewed with each layout.
  SyncTools();
}

// Along the top of the parent, as wide as it and as tall as the rows of buttons.
void ToolBarControl::Place() {
  // Comes first because m_rows goes into the height below, and it is wanted even when the window
  // itself is not to be resized.
  Layout();
  DWORD style = Style();
  HWND parent = ::GetParent(m_hwnd);
  if (!parent || (style & CCS_NORESIZE)) return;
  RECT pc;
  ::GetClientRect(parent, &pc);
  // The rows with the divider above and 2 pixels below: two rows of 22 give 2 + 44 + 2 = 48.
  int h = Top() + m_rows * ButtonSize().cy + 2;
  // Without parent alignment the position and width stay as they are and the height alone is
  // fitted.
  if (style & CCS_NOPARENTALIGN) {
    RECT now;
    ::GetWindowRect(m_hwnd, &now);
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, now.right - now.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // CCS_BOTTOM consists of more than one bit and shares them with other alignment styles, hence
  // the comparison with the full value.
  int top = (style & CCS_BOTTOM) == CCS_BOTTOM ? pc.bottom - h : 0;
  ::SetWindowPos(m_hwnd, nullptr, 0, top, pc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the index of the button or separator at the point, or -1. Callers that want real buttons
// must rule out separators themselves.
int ToolBarControl::HitTest(POINT pt) const {
  for (int i = 0; i < Count(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    if (!(b.state & TBSTATE_HIDDEN) && ::PtInRect(&b.rect, pt)) return i;
  }
  return -1;
}

// One tool per visible button, at the button's place, with the text asked for when it shows.
void ToolBarControl::SyncTools() {
  if (!m_tips || !::IsWindow(m_tips)) return;
  TOOLINFO ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = m_hwnd;
  for (int id : m_tools) {
    ti.uId = static_cast<UINT_PTR>(id);
    ::SendMessage(m_tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  }
  m_tools.clear();
  for (const Button& b : m_buttons) {
    if (IsSeparator(b) || (b.state & TBSTATE_HIDDEN)) continue;
    // No subclassing is asked for, so the tooltip learns of the mouse through Relay alone.
    ti.uFlags = 0;
    ti.uId = static_cast<UINT_PTR>(b.command);
    ti.rect = b.rect;
    // Makes the tooltip ask with TTN_GETDISPINFO when it is about to show, which OnNotify answers;
    // a changed text therefore needs no update here.
    ti.lpszText = LPSTR_TEXTCALLBACK;
    ::SendMessage(m_tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    m_tools.push_back(b.command);
  }
}

// ---- Mouse ------------------------------------------------------------------------------------

void ToolBarControl::Relay(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_tips || !::IsWindow(m_tips)) return;
  MSG msg{m_hwnd, message, wParam, lParam, 0, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
  ::SendMessage(m_tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Sends a notification describing the button as it is now. An index out of range sends zeros. The
// structure holds copies, so the receiver can change the bar, and the caller must check m_dead and
// the index again before using either.
LRESULT ToolBarControl::NotifyButton(UINT code, int index) {
  NMTOOLBAR nm{};
  if (Valid(index)) {
    const Button& b = m_buttons[static_cast<size_t>(index)];
    nm.iItem = b.command;
    nm.tbButton.iBitmap = b.image;
    nm.tbButton.idCommand = b.command;
    nm.tbButton.fsState = b.state;
    nm.tbButton.fsStyle = b.style;
    nm.tbButton.dwData = b.data;
    nm.rcButton = b.rect;
  }
  return Notify(code, &nm.hdr);
}

// Moves the hot mark after asking the parent. A nonzero answer to TBN_HOTITEMCHANGE keeps the old
// one, and nothing is sent when the index stays the same, so mouse moves within one button are
// silent.
void ToolBarControl::SetHot(int index, DWORD flags) {
  if (index == m_hot) return;
  NMTBHOTITEM nm{};
  // The notification names buttons by command id, with 0 standing for no button.
  nm.idOld = Valid(m_hot) ? m_buttons[static_cast<size_t>(m_hot)].command : 0;
  nm.idNew = Valid(index) ? m_buttons[static_cast<size_t>(index)].command : 0;
  nm.dwFlags = flags | (index < 0 ? HICF_LEAVING : 0);
  if (Notify(TBN_HOTITEMCHANGE, &nm.hdr) || m_dead) return;
  m_hot = index;
  Redraw();
}

LRESULT ToolBarControl::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  Relay(WM_MOUSEMOVE, wParam, lParam);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int hit = HitTest(pt);
  // During a press the moves only sink or raise the held button as the pointer enters or leaves
  // it; other buttons do not turn hot.
  if (m_pressed >= 0) {
    bool inside = hit == m_pressed;
    if (inside != m_pressedInside) {
      m_pressedInside = inside;
      BYTE& state = m_buttons[static_cast<size_t>(m_pressed)].state;
      state = inside ? (state | TBSTATE_PRESSED) : (state & ~TBSTATE_PRESSED);
      Redraw();
    }
    return 0;
  }
  // Mouse moves make buttons hot in the flat style only.
  if (!Flat()) return 0;
  bool usable = Valid(hit) && !IsSeparator(m_buttons[static_cast<size_t>(hit)]) &&
                (m_buttons[static_cast<size_t>(hit)].state & TBSTATE_ENABLED);
  // Separators, disabled buttons and bare bar all clear the hot mark.
  SetHot(usable ? hit : -1, HICF_MOUSE);
  if (!m_tracking) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hwnd, 0};
    m_tracking = ::TrackMouseEvent(&track) != FALSE;
  }
  return 0;
}

LRESULT ToolBarControl::OnMouseLeave(WPARAM, LPARAM) {
  m_tracking = false;
  // While a button is held the hot mark stays, as the captured mouse may come back.
  if (m_pressed < 0) SetHot(-1, HICF_MOUSE);
  return 0;
}

// Begins a press, or opens the drop-down. Bare bar, separators, disabled buttons and a second
// press during a first are ignored.
LRESULT ToolBarControl::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  Relay(WM_LBUTTONDOWN, wParam, lParam);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int hit = HitTest(pt);
  if (!Valid(hit) || m_pressed >= 0) return 0;
  Button& b = m_buttons[static_cast<size_t>(hit)];
  if (IsSeparator(b) || !(b.state & TBSTATE_ENABLED)) return 0;
  // Without a separate arrow part the whole drop-down button drops down.
  bool onArrow = !DropArrow(b) || pt.x >= b.rect.right - kArrowPart;
  // With a separate arrow part, a button whose right edge is 60 drops down from x = 46 on; further
  // left it is pressed like an ordinary button.
  if ((b.style & BTNS_DROPDOWN) && onArrow) {
    b.state |= TBSTATE_PRESSED;
    // The sunken look is painted at once because the parent may run a whole menu inside the
    // notification below.
    Redraw();
    ::UpdateWindow(m_hwnd);
    LRESULT answer = NotifyButton(TBN_DROPDOWN, hit);
    if (m_dead) return 0;
    // Any other answer means that the parent has dealt with the drop-down: the button is released
    // and no click follows. TBDDRET_TREATPRESSED goes on into the ordinary press.
    if (answer != TBDDRET_TREATPRESSED) {
      // The parent may have removed buttons meanwhile, so the index is checked and the earlier
      // reference is not used.
      if (Valid(hit)) m_buttons[static_cast<size_t>(hit)].state &= ~TBSTATE_PRESSED;
      Redraw();
      return 0;
    }
  }
  m_pressed = hit;
  m_pressedInside = true;
  m_buttons[static_cast<size_t>(hit)].state |= TBSTATE_PRESSED;
  ::SetCapture(m_hwnd);
  Redraw();
  NotifyButton(TBN_BEGINDRAG, hit);
  return 0;
}

// Check buttons of a group are the neighbours with TBSTYLE_CHECKGROUP up to a button without it.
void ToolBarControl::CheckInGroup(int index) {
  auto inGroup = [&](int i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    // TBSTYLE_CHECKGROUP combines the check and the group style, so both bits have to be there.
    return (b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
  };
  for (int i = index - 1; i >= 0 && inGroup(i); --i) m_buttons[static_cast<size_t>(i)].state &= ~TBSTATE_CHECKED;
  for (int i = index + 1; i < Count() && inGroup(i); ++i) m_buttons[static_cast<size_t>(i)].state &= ~TBSTATE_CHECKED;
  m_buttons[static_cast<size_t>(index)].state |= TBSTATE_CHECKED;
}

// Updates the check state, then sends TBN_ENDDRAG, NM_CLICK and WM_COMMAND in that order. The
// check state changes first so that the parent reads the new one in its handlers.
void ToolBarControl::Click(int index) {
  Button& b = m_buttons[static_cast<size_t>(index)];
  if ((b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
    CheckInGroup(index);
  else if (b.style & TBSTYLE_CHECK)
    b.state ^= TBSTATE_CHECKED;
  Redraw();
  // Copied now because the notifications may change the buttons and leave the reference dangling.
  int command = b.command;
  NotifyButton(TBN_ENDDRAG, index);
  if (m_dead) return;
  NMMOUSE nm{};
  nm.dwItemSpec = static_cast<DWORD_PTR>(command);
  nm.dwItemData = Valid(index) ? m_buttons[static_cast<size_t>(index)].data : 0;
  // A nonzero answer to NM_CLICK means the parent has handled the click, and no WM_COMMAND is
  // sent. The command goes out last, and no member is touched after it.
  if (Notify(NM_CLICK, &nm.hdr) || m_dead) return;
  ::SendMessage(NotifyWindow(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT ToolBarControl::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
  Relay(WM_LBUTTONUP, wParam, lParam);
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // OnCaptureChanged would otherwise take this for a cancelled press.
  int pressed = std::exchange(m_pressed, -1);
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  // A release without a press on the bar, or after the press was cancelled, ends here.
  if (!Valid(pressed)) return 0;
  m_buttons[static_cast<size_t>(pressed)].state &= ~TBSTATE_PRESSED;
  Redraw();
  // Released elsewhere, the button only reports the end of the drag and does not click.
  if (m_pressedInside) {
    Click(pressed);
  } else {
    NotifyButton(TBN_ENDDRAG, pressed);
  }
  return 0;
}

LRESULT ToolBarControl::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
  Relay(WM_RBUTTONUP, wParam, lParam);
  NMMOUSE nm{};
  nm.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int hit = HitTest(nm.pt);
  // Names the command under the pointer, or -1 for bare bar.
  nm.dwItemSpec = Valid(hit) ? static_cast<DWORD_PTR>(m_buttons[static_cast<size_t>(hit)].command) : static_cast<DWORD_PTR>(-1);
  if (Notify(NM_RCLICK, &nm.hdr) || m_dead) return 0;
  // Default handling turns the release into WM_CONTEXTMENU, unless the parent answered NM_RCLICK
  // with nonzero.
  return ::DefWindowProc(m_hwnd, WM_RBUTTONUP, wParam, lParam);
}

// Another window took the mouse during a press: the button is raised and no click follows. After a
// normal release m_pressed is already -1 and nothing is done.
LRESULT ToolBarControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) == m_hwnd || m_pressed < 0) return 0;
  int pressed = std::exchange(m_pressed, -1);
  if (Valid(pressed)) m_buttons[static_cast<size_t>(pressed)].state &= ~TBSTATE_PRESSED;
  Redraw();
  return 0;
}

// A control placed on the bar reports to the bar's parent.
LRESULT ToolBarControl::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND from = reinterpret_cast<HWND>(lParam);
  // Commands without a sending window, as from menus and accelerators, are not passed on.
  if (from && from != m_hwnd) return ::SendMessage(NotifyWindow(), WM_COMMAND, wParam, lParam);
  return 0;
}

LRESULT ToolBarControl::OnNotify(WPARAM wParam, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return 0;
  if (hdr->hwndFrom == m_tips && hdr->code == TTN_GETDISPINFO) {
    // The tip of a button: the parent's answer, or else the button's own text.
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    ::SendMessage(NotifyWindow(), WM_NOTIFY, wParam, lParam);
    // The order matters: a null pointer or a resource id must be ruled out before the first
    // character is read.
    bool empty = !info->lpszText || IS_INTRESOURCE(info->lpszText) || !info->lpszText[0];
    // The tool's id is the button's command, as SyncTools registered it.
    const Button* b = ByCommand(static_cast<int>(hdr->idFrom));
    if (empty && b) {
      // Uses the buffer inside the notification structure, so the text need not outlive the
      // button.
      CopyOut(b->text, info->szText, static_cast<int>(sizeof(info->szText)));
      info->lpszText = info->szText;
    }
    return 0;
  }
  return ::SendMessage(NotifyWindow(), WM_NOTIFY, wParam, lParam);
}

// ---- Buttons ----------------------------------------------------------------------------------

LRESULT ToolBarControl::SetStateBit(WPARAM command, BYTE bit, bool on) {
  Button* b = ByCommand(static_cast<int>(command));
  if (!b) return FALSE;
  BYTE old = b->state;
  b->state = on ? (b->state | bit) : (b->state & ~bit);
  if (b->state != old) Redraw();
  return TRUE;
}

LRESULT ToolBarControl::IsStateBit(WPARAM command, BYTE bit) const {
  int i = IndexOf(static_cast<int>(command));
  return i >= 0 && (m_buttons[static_cast<size_t>(i)].state & bit) ? TRUE : FALSE;
}

LRESULT ToolBarControl::OnHideButton(WPARAM wParam, LPARAM lParam) {
  LRESULT ok = SetStateBit(wParam, TBSTATE_HIDDEN, LOWORD(lParam));
  // Hiding or showing shifts the buttons that follow, so a repaint alone would leave them at the
  // old places.
  if (ok) Changed();
  return ok;
}

LRESULT ToolBarControl::OnSetState(WPARAM wParam, LPARAM lParam) {
  Button* b = ByCommand(static_cast<int>(wParam));
  if (!b) return FALSE;
  // The exclusive or leaves the bits that differ. Going from enabled to enabled and hidden leaves
  // the hidden bit and asks for a layout; setting checked does not.
  bool layout = ((b->state ^ LOWORD(lParam)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
  b->state = static_cast<BYTE>(LOWORD(lParam));
  if (layout) Layout();
  Redraw();
  return TRUE;
}

LRESULT ToolBarControl::OnGetState(WPARAM wParam, LPARAM) {
  const int i = IndexOf(static_cast<int>(wParam));
  // A state of 0 is a valid answer, so an unknown command is told apart by -1.
  return i < 0 ? -1 : m_buttons[static_cast<size_t>(i)].state;
}

// Gives the list that TB_ADDBITMAP adds to: the caller's list when one is set, otherwise one made
// here on first use at the current bitmap size.
HIMAGELIST ToolBarControl::OwnImages() {
  if (!m_ownImages) m_ownImages = ImageList_Create(m_bitmapSize.cx, m_bitmapSize.cy, ILC_COLOR32 | ILC_MASK, 4, 4);
  if (!m_images) m_images = m_ownImages;
  return m_images;
}

LRESULT ToolBarControl::OnAddBitmap(WPARAM, LPARAM lParam) {
  auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
  // Only bitmaps by handle: there are no system bitmap resources here.
  if (!add || add->hInst) return -1;
  // Magenta pixels become transparent. The index of the first new image is returned for use in the
  // buttons.
  int first = ImageList_AddMasked(OwnImages(), reinterpret_cast<HBITMAP>(add->nID), RGB(255, 0, 255));
  Changed();
  return first;
}

// Copies a caller's button and resolves its text. An iString of -1 means no text, a small value is
// an index into m_strings, and anything else is a pointer to the text. After the strings "New" and
// "Open" were added, 1 gives "Open"; an index past the end gives no text.
ToolBarControl::Button ToolBarControl::FromTbButton(const TBBUTTON& t) const {
  Button b;
  b.image = t.iBitmap;
  b.command = t.idCommand;
  b.state = t.fsState;
  b.style = t.fsStyle;
  b.data = t.dwData;
  if (t.iString != -1) {
    if (IS_INTRESOURCE(reinterpret_cast<LPCSTR>(t.iString))) {
      size_t i = static_cast<size_t>(t.iString);
      if (i < m_strings.size()) b.text = m_strings[i];
    } else {
      b.text = reinterpret_cast<LPCSTR>(t.iString);
    }
  }
  return b;
}

LRESULT ToolBarControl::OnAddButtons(WPARAM wParam, LPARAM lParam) {
  auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
  if (!buttons) return FALSE;
  // Buttons are appended in array order and laid out once at the end, not one by one.
  for (WPARAM i = 0; i < wParam; ++i) m_buttons.push_back(FromTbButton(buttons[i]));
  Changed();
  return TRUE;
}

LRESULT ToolBarControl::OnInsertButton(WPARAM wParam, LPARAM lParam) {
  auto* button = reinterpret_cast<const TBBUTTON*>(lParam);
  if (!button) return FALSE;
  int at = static_cast<int>(wParam);
  // An index outside the bar appends: with 3 buttons, 9 becomes 3.
  at = at < 0 || at > Count() ? Count() : at;
  m_buttons.insert(m_buttons.begin() + at, FromTbButton(*button));
  if (m_hot >= at) ++m_hot;
  Changed();
  return TRUE;
}

LRESULT ToolBarControl::OnDeleteButton(WPARAM wParam, LPARAM) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return FALSE;
  // Sent while the button still exists so that the parent can free what its data refers to. The
  // parent may edit the bar in there, so the index is checked again.
  NotifyButton(TBN_DELETINGBUTTON, i);
  if (m_dead || !Valid(i)) return FALSE;
  m_buttons.erase(m_buttons.begin() + i);
  // Keeps both marks on the same buttons: deleting 1 while 3 is hot makes it 2, and deleting the
  // marked button itself leaves -1.
  if (m_hot == i) m_hot = -1;
  if (m_hot > i) --m_hot;
  if (m_pressed == i) m_pressed = -1;
  if (m_pressed > i) --m_pressed;
  Changed();
  return TRUE;
}

LRESULT ToolBarControl::OnGetButton(WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<TBBUTTON*>(lParam);
  int i = static_cast<int>(wParam);
  if (!out || !Valid(i)) return FALSE;
  const Button& b = m_buttons[static_cast<size_t>(i)];
  *out = TBBUTTON{};
  out->iBitmap = b.image;
  out->idCommand = b.command;
  out->fsState = b.state;
  out->fsStyle = b.style;
  out->dwData = b.data;
  // Points into the bar's own string, so the caller may read it only until the buttons or that
  // text change.
  out->iString = b.text.empty() ? -1 : reinterpret_cast<INT_PTR>(b.text.c_str());
  return TRUE;
}

LRESULT ToolBarControl::OnAddString(WPARAM wParam, LPARAM lParam) {
  auto* texts = reinterpret_cast<LPCSTR>(lParam);
  // Strings from a module's resources are not available; texts come as "a\0b\0\0".
  if (wParam || !texts || IS_INTRESOURCE(texts)) return -1;
  int first = static_cast<int>(m_strings.size());
  // Each step skips a text and its end mark, and an empty text ends the list. If two strings are
  // there already, "a\0b\0\0" is stored as 2 and 3, and 2 is returned.
  for (LPCSTR p = texts; *p; p += std::strlen(p) + 1) m_strings.emplace_back(p);
  return first;
}

LRESULT ToolBarControl::OnGetItemRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int i = static_cast<int>(wParam);
  // A hidden button has no place on the bar, so it fails like a bad index.
  if (!r || !Valid(i) || (m_buttons[static_cast<size_t>(i)].state & TBSTATE_HIDDEN)) return FALSE;
  *r = m_buttons[static_cast<size_t>(i)].rect;
  return TRUE;
}

LRESULT ToolBarControl::OnSetButtonSize(WPARAM, LPARAM lParam) {
  m_buttonSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
  Changed();
  return TRUE;
}

LRESULT ToolBarControl::OnSetBitmapSize(WPARAM, LPARAM lParam) {
  // At least 1 each way, since an image list cannot have images without extent.
  SIZE size{std::max<LONG>(1, LOWORD(lParam)), std::max<LONG>(1, HIWORD(lParam))};
  m_bitmapSize = size;
  // ImageList_SetIconSize removes the images in the list, so a list in use keeps its size.
  if (m_ownImages && ImageList_GetImageCount(m_ownImages) == 0) ImageList_SetIconSize(m_ownImages, size.cx, size.cy);
  Changed();
  return TRUE;
}

// A tooltip the bar made is destroyed when it is replaced, unless the same window is passed back.
// From here on the tooltip belongs to the caller.
LRESULT ToolBarControl::OnSetToolTips(WPARAM wParam, LPARAM) {
  if (m_ownTips && ::IsWindow(m_tips) && m_tips != reinterpret_cast<HWND>(wParam)) ::DestroyWindow(m_tips);
  m_tips = reinterpret_cast<HWND>(wParam);
  m_ownTips = false;
  // These ids were registered with the former tooltip; forgetting them keeps SyncTools from
  // deleting tools of the same id in the new one.
  m_tools.clear();
  SyncTools();
  return 0;
}

LRESULT ToolBarControl::OnSetCmdId(WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  if (!Valid(i)) return FALSE;
  m_buttons[static_cast<size_t>(i)].command = static_cast<int>(lParam);
  // Places do not change, but the tool has to be registered under the new id. The old one is
  // removed by way of m_tools.
  SyncTools();
  return TRUE;
}

LRESULT ToolBarControl::OnChangeBitmap(WPARAM wParam, LPARAM lParam) {
  Button* b = ByCommand(static_cast<int>(wParam));
  if (!b) return FALSE;
  // The cast through short keeps negative values: 0xFFFE becomes -2, which PaintButton takes as no
  // image.
  b->image = static_cast<short>(LOWORD(lParam));
  Redraw();
  return TRUE;
}

LRESULT ToolBarControl::OnGetBitmap(WPARAM wParam, LPARAM) {
  const int i = IndexOf(static_cast<int>(wParam));
  return i < 0 ? 0 : m_buttons[static_cast<size_t>(i)].image;
}

// The caller's buffer is as long as a NULL call says, plus one.
LRESULT ToolBarControl::OnGetButtonText(WPARAM wParam, LPARAM lParam) {
  const int i = IndexOf(static_cast<int>(wParam));
  if (i < 0) return -1;
  const std::string& text = m_buttons[static_cast<size_t>(i)].text;
  // A null buffer just asks for the length; "Save" answers 4, and the copy is given room for 5.
  if (auto* out = reinterpret_cast<LPSTR>(lParam)) CopyOut(text, out, static_cast<int>(text.size()) + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT ToolBarControl::OnSetStyle(WPARAM, LPARAM lParam) {
  ::SetWindowLongPtr(m_hwnd, GWL_STYLE, lParam);
  // The flat, list, wrapping and divider styles all affect sizes or places.
  Changed();
  return 0;
}

LRESULT ToolBarControl::OnGetButtonInfo(WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
  if (!info) return -1;
  // By default wParam is a command id; TBIF_BYINDEX makes it an index.
  int i = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : IndexOf(static_cast<int>(wParam));
  if (!Valid(i)) return -1;
  const Button& b = m_buttons[static_cast<size_t>(i)];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b.command;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b.image;
  if (info->dwMask & TBIF_STATE) info->fsState = b.state;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b.style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b.data;
  // Reports the width as laid out, arrow part included, and not the fixed width that TBIF_SIZE
  // sets. A hidden button gives 0.
  if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
  if (info->dwMask & TBIF_TEXT) CopyOut(b.text, info->pszText, info->cchText);
  return i;
}

LRESULT ToolBarControl::OnSetButtonInfo(WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<const TBBUTTONINFO*>(lParam);
  if (!info) return FALSE;
  int i = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : IndexOf(static_cast<int>(wParam));
  if (!Valid(i)) return FALSE;
  Button& b = m_buttons[static_cast<size_t>(i)];
  // Fields outside the mask keep their values. Setting a size of 0 returns the button to its
  // computed width.
  if (info->dwMask & TBIF_COMMAND) b.command = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) b.image = info->iImage;
  if (info->dwMask & TBIF_STATE) b.state = info->fsState;
  if (info->dwMask & TBIF_STYLE) b.style = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) b.data = info->lParam;
  if (info->dwMask & TBIF_SIZE) b.cx = info->cx;
  if (info->dwMask & TBIF_TEXT) b.text = TextIn(info->pszText);
  // One layout covers all the fields, and it also renews the tooltip tools if the command changed.
  Changed();
  return TRUE;
}

// Button 2 answers 2, while a separator at 2 answers -3.
LRESULT ToolBarControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* pt = reinterpret_cast<POINT*>(lParam);
  if (!pt) return -1;
  int hit = HitTest(*pt);
  if (hit < 0) return -1;
  // A separator answers with a negative index, as the classic bar does.
  return IsSeparator(m_buttons[static_cast<size_t>(hit)]) ? -hit - 1 : hit;
}

// The extent of the visible buttons as now laid out, measured from the client's origin, so it
// includes the indent and the divider.
LRESULT ToolBarControl::OnGetMaxSize(WPARAM, LPARAM lParam) {
  auto* size = reinterpret_cast<SIZE*>(lParam);
  if (!size) return FALSE;
  *size = SIZE{0, 0};
  for (const Button& b : m_buttons) {
    if (b.state & TBSTATE_HIDDEN) continue;
    size->cx = std::max<LONG>(size->cx, b.rect.right);
    size->cy = std::max<LONG>(size->cy, b.rect.bottom);
  }
  return TRUE;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT ToolBarControl::OnPaint(WPARAM wParam, LPARAM) {
  // WM_PRINTCLIENT brings its device context in wParam, which is why wParam is handed on.
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void ToolBarControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  orvex::bars::FillBackground(dc, client, CBarPaintTheme::barToolBar, CBarPaintTheme::sideTop, COLOR_BTNFACE);
  if (!(Style() & CCS_NODIVIDER)) {
    RECT line{0, 0, client.right, kDivider};
    ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  }
  // The font is selected once for all the buttons and the old one put back at the end, as the
  // context may belong to the caller.
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < Count(); ++i)
    if (!(m_buttons[static_cast<size_t>(i)].state & TBSTATE_HIDDEN)) PaintButton(dc, i);
  ::SelectObject(dc, oldFont);
}

void ToolBarControl::PaintSeparator(HDC dc, const Button& b) {
  // A separator that holds a control shows nothing of its own.
  if (b.command != 0 || !Flat()) return;
  int x = (b.rect.left + b.rect.right) / 2 - 1;
  RECT line{x, b.rect.top + 2, x + 2, b.rect.bottom - 2};
  ::DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
}

// Draws from the back to the front: the checked fill, the edges, the arrow part, the image and the
// text. It reads state and changes none.
void ToolBarControl::PaintButton(HDC dc, int index) {
  const Button& b = m_buttons[static_cast<size_t>(index)];
  if (IsSeparator(b)) {
    PaintSeparator(dc, b);
    return;
  }
  // Disabling the whole window greys the buttons without touching their states.
  bool enabled = (b.state & TBSTATE_ENABLED) && ::IsWindowEnabled(m_hwnd);
  bool pressed = (b.state & TBSTATE_PRESSED) != 0;
  bool checked = (b.state & TBSTATE_CHECKED) != 0;
  bool hot = index == m_hot && enabled;
  RECT r = b.rect;
  // The face is the part that holds image and text; a separate arrow part is cut off here and gets
  // its own edge.
  RECT face = r;
  if (DropArrow(b)) face.right -= kArrowPart;
  if (checked && !pressed) {
    RECT inner = r;
    ::InflateRect(&inner, -1, -1);
    ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_3DLIGHT));
  }
  // A flat button that is neither pressed, checked nor hot has no edge at all.
  if (pressed || checked) {
    ::DrawEdge(dc, &face, Flat() ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  } else if (!Flat()) {
    ::DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
  } else if (hot) {
    ::DrawEdge(dc, &face, BDR_RAISEDINNER, BF_RECT);
  }
  if (DropArrow(b)) {
    RECT arrow{face.right, r.top, r.right, r.bottom};
    if (hot || pressed || !Flat()) ::DrawEdge(dc, &arrow, Flat() ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    ::DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT | (enabled ? 0 : DFCS_INACTIVE));
  }
  // Image and text move one pixel right and down with the sunken edge.
  int shift = pressed || checked ? 1 : 0;
  SIZE image = ImageSize();
  bool text = HasText(b);
  // Beside a text the image stands 3 pixels in; otherwise it is centred, and a 16 pixel image in a
  // face of 23 also gets (23 - 16) / 2 = 3.
  int imageX = List() && text ? face.left + 3 : face.left + (face.right - face.left - image.cx) / 2;
  int imageY = List() || !text ? face.top + (face.bottom - face.top - image.cy) / 2 : face.top + 3;
  imageX += shift;
  imageY += shift;
  if (b.image >= 0 && m_images) {
    // An indeterminate button looks greyed though it can still be clicked. It is drawn from the
    // normal list even when there is a list of disabled images.
    if (!enabled || (b.state & TBSTATE_INDETERMINATE)) {
      if (m_disabledImages && !(b.state & TBSTATE_INDETERMINATE))
        ImageList_Draw(m_disabledImages, b.image, dc, imageX, imageY, ILD_TRANSPARENT);
      else
        DrawImageDisabled(m_images, b.image, dc, imageX, imageY);
    } else {
      // The hot list is optional; without it the hot button shows its normal image.
      HIMAGELIST list = hot && m_hotImages ? m_hotImages : m_images;
      ImageList_Draw(list, b.image, dc, imageX, imageY, ILD_TRANSPARENT);
    }
  }
  if (!text) return;
  // imageX and imageY already contain the shift, so it is added to the other edges only.
  RECT textRect = List() ? RECT{imageX + image.cx + 3, face.top + shift, face.right - 2 + shift, face.bottom + shift}
                         : RECT{face.left + 2 + shift, imageY + image.cy + 1, face.right - 2 + shift, face.bottom - 2 + shift};
  UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | (List() ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP);
  // Without this flag an ampersand in the text marks the next letter for underlining instead of
  // being shown.
  if (b.style & BTNS_NOPREFIX) format |= DT_NOPREFIX;
  if (!enabled) {
    DrawDisabledText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &textRect, format);
    return;
  }
  ::SetTextColor(dc, orvex::bars::TextColor(CBarPaintTheme::barToolBar, COLOR_BTNTEXT));
  ::DrawText(dc, b.text.c_str(), static_cast<int>(b.text.size()), &textRect, format);
}

LRESULT ToolBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ToolBarControl>(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes the second of two quick presses arrive as WM_LBUTTONDBLCLK, so the entry for it
// in Handle must stay. The class has to be registered before a bar is created.
void RegisterToolBarClass() { RegisterControlClass(TOOLBARCLASSNAME, ToolBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
