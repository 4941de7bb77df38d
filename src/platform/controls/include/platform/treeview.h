// The tree view ("SysTreeView32"): a hierarchy of items with texts, item data, images and
// selected images from an image list, state images (check boxes with TVS_CHECKBOXES), lines and
// expand buttons, one selected item (the caret) and one drop target, expanded and collapsed with
// the mouse, the keys (arrows, +, -, *, Home, End, typing a prefix) or TVM_EXPAND. The parent is
// asked before the selection changes or an item expands (TVN_SELCHANGING, TVN_ITEMEXPANDING,
// which may refuse) and told after; it is told when the user starts dragging an item and can
// edit labels in place (TVS_EDITLABELS) and colour items (NM_CUSTOMDRAW). Item handles are small
// numbers, checked on every use. CTreeCtrl is the MFC-shaped wrapper.
#pragma once

#include "platform/commonctrl.h"

// Gives callers numeric codes, structures and a thin window wrapper for driving a tree control by
// messages. A caller fills a TVITEM or TVINSERTSTRUCT, and the wrapper puts its address in lParam
// and sends it synchronously to m_hWnd. The inline methods reach the window through the private
// Send, with Bool and Item casting the answer. Events travel the other way: the NM structures
// carry them to the parent, with an NMHDR at the front. CTreeCtrl adds no data members, so items,
// selection and colours stay with the window, which must exist before a call can have an effect.
#define WC_TREEVIEW "SysTreeView32"

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_RTLREADING 0x0040
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000
#define TVS_NOHSCROLL 0x8000

// Messages are numbered by their offset from this base, with gaps at 3, 23 to 26 and 33 to 38.
// TVM_GETITEMSTATE, for example, is 0x1100 + 39 = 0x1127.
#define TV_FIRST 0x1100
#define TVM_INSERTITEM (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEM (TV_FIRST + 12)
#define TVM_SETITEM (TV_FIRST + 13)
#define TVM_EDITLABEL (TV_FIRST + 14)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_SETLINECOLOR (TV_FIRST + 40)
#define TVM_GETLINECOLOR (TV_FIRST + 41)

// Pseudo-handles for TVM_INSERTITEM.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
// These pseudo-handles count up from TVI_ROOT, since -0x0FFFF is one more than -0x10000. The cast
// turns the negative numbers into the very top of the pointer range, 0xFFFF0001 here in 32 bits,
// which keeps them apart from small item handles.
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

// These bits go in TVITEM::mask and say which other fields count. A field whose bit is missing may
// hold a placeholder: SetItemText passes zeros for the images, state and parameter and relies on
// TVIF_TEXT alone to keep them out of play.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_INTEGRAL 0x0080
#define TVIF_DI_SETITEM 0x1000

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
#define TVIS_OVERLAYMASK 0x0F00
// State image index, held in bits 12 to 15. It is a number and not a set of flags, so shift it
// down by 12 before comparing: 0x2000 is image 2. TVIS_USERMASK covers the same four bits.
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND (1 | 2 = 3), so compare the low two bits as one
// value. Testing just the expand bit would also match a toggle. The two high values are modifiers
// combined with an action.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVE_EXPANDPARTIAL 0x4000
#define TVE_COLLAPSERESET 0x8000

// One set of codes serves two messages. TVM_GETNEXTITEM uses them to name a relation or a special
// item, while TVM_SELECTITEM takes TVGN_CARET, TVGN_DROPHILITE or TVGN_FIRSTVISIBLE to say which
// role the given item gets.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// A union of bits (0x02 | 0x04 | 0x40 = 0x46), so test it with & and not ==. Indent, button and
// the space right of the label are left out, and a hit there does not count as being on the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// Unsigned subtraction wraps on purpose, giving codes at the top of the UINT range.
// TVN_SELCHANGING is 4294966895, the same bits as -401 in a signed int.
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGING (TVN_FIRST - 1)
#define TVN_SELCHANGED (TVN_FIRST - 2)
#define TVN_GETDISPINFO (TVN_FIRST - 3)
#define TVN_SETDISPINFO (TVN_FIRST - 4)
#define TVN_ITEMEXPANDING (TVN_FIRST - 5)
#define TVN_ITEMEXPANDED (TVN_FIRST - 6)
#define TVN_BEGINDRAG (TVN_FIRST - 7)
#define TVN_BEGINRDRAG (TVN_FIRST - 8)
#define TVN_DELETEITEM (TVN_FIRST - 9)
#define TVN_BEGINLABELEDIT (TVN_FIRST - 10)
#define TVN_ENDLABELEDIT (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)

// Carries item attributes in both directions. For a state change, stateMask limits which bits of
// state apply. When text is being fetched, pszText is the caller's buffer and cchTextMax its size,
// so both must be set before the call.
struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
using LPTVITEM = TVITEM*;
using TV_ITEM = TVITEM;

// Repeats TVITEM's ten fields in the same order and types and appends iIntegral. Keep the two in
// step, because TVINSERTSTRUCT overlays them.
struct TVITEMEX {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  int iIntegral;
};
using LPTVITEMEX = TVITEMEX*;

// The item may be filled through either union member, as the shared leading fields lie at the same
// offsets. Through item, iIntegral is not set, which is harmless as long as TVIF_INTEGRAL stays
// out of the mask.
struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  union {
    TVITEMEX itemex;
    TVITEM item;
  };
};
using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;
using TV_INSERTSTRUCT = TVINSERTSTRUCT;

// The caller sets pt in client coordinates, and the control answers in flags (TVHT_ bits) and
// hItem.
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

// The header has to stay the first member: WM_NOTIFY delivers an NMHDR pointer, and handlers cast
// it to this type once they have looked at the code.
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;  // TVC_* for a selection change, TVE_* for an expansion
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;
using NM_TREEVIEW = NMTREEVIEW;

struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
using TV_DISPINFO = NMTVDISPINFO;
using LPNMTVDISPINFO = NMTVDISPINFO*;

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
using TV_KEYDOWN = NMTVKEYDOWN;

// Starts with the general custom draw block, and through it with an NMHDR, so one pointer serves
// all three views. A handler can change the two colours before the item is drawn.
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  int iLevel;
};
using LPNMTVCUSTOMDRAW = NMTVCUSTOMDRAW*;

using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// The comparison function receives the lParam values of two items, not their handles, followed by
// this structure's lParam as context. A negative result puts the first item ahead of the second.
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};
using LPTVSORTCB = TVSORTCB*;

// Declarations are enough here because the wrapper handles these classes by pointer.
class CImageList;
class CEdit;

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  CTreeCtrl() = default;
  using CWnd::Create;
  // Declaring Create here would hide the base class overloads of that name, which is why the using
  // line stands before it.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Attributes
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  UINT GetCount() const { return static_cast<UINT>(Send(TVM_GETCOUNT)); }
  UINT GetIndent() const { return static_cast<UINT>(Send(TVM_GETINDENT)); }
  void SetIndent(UINT indent) { Send(TVM_SETINDENT, indent); }
  CImageList* GetImageList(int which) const;
  CImageList* SetImageList(CImageList* list, int which);
  // The relation travels in wParam and the starting item in lParam. Wrappers that ask about the
  // tree as a whole, such as GetRootItem or GetSelectedItem, pass a null item.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return Item(TVM_GETNEXTITEM, code, item); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
  HTREEITEM GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  BOOL GetItem(TVITEM* item) const { return Bool(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)); }
  CString GetItemText(HTREEITEM item) const;
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  // Here the handle goes in wParam and the mask in lParam, the reverse of most messages that take
  // a handle, so this cannot be written with Item or the usual argument order.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItem(TVITEM* item) { return Bool(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)); }
  // General setter behind the short forms below. The mask decides which of the arguments are
  // applied, so the short forms fill the rest with zeros.
  BOOL SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
               LPARAM param);
  BOOL SetItemText(HTREEITEM item, LPCSTR text) { return SetItem(item, TVIF_TEXT, text, 0, 0, 0, 0, 0); }
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage) {
    return SetItem(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, image, selectedImage, 0, 0, 0);
  }
  // Bits outside mask keep their value. To clear a bit, name it in mask and leave it out of state.
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) { return SetItem(item, TVIF_STATE, nullptr, 0, 0, state, mask, 0); }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
  }
  BOOL ItemHasChildren(HTREEITEM item) const;
  CEdit* GetEditControl() const;
  UINT GetVisibleCount() const { return static_cast<UINT>(Send(TVM_GETVISIBLECOUNT)); }
  COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color))); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(TVM_GETBKCOLOR)); }
  COLORREF SetTextColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color))); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(TVM_GETTEXTCOLOR)); }
  COLORREF SetLineColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETLINECOLOR, 0, static_cast<LPARAM>(color))); }
  // A negative height is sign-extended on its way to WPARAM, so -1 arrives with all bits set and
  // not as 0xFFFF.
  SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(Send(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height))); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(Send(TVM_GETITEMHEIGHT)); }
  // Image 2 is the ticked box and image 1 the empty one: state 0x2000 >> 12 = 2 gives TRUE. An
  // item without a state image yields 0 and so reads as unchecked.
  BOOL GetCheck(HTREEITEM item) const { return static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2; }
  // Writes image 1 for unchecked instead of 0, because index 0 means no state image and would take
  // the box away.
  BOOL SetCheck(HTREEITEM item, BOOL check = TRUE) {
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
  }

  // Operations
  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) { return Item(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)); }
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM param,
                       HTREEITEM parent, HTREEITEM after);
  // With the defaults the new item goes last among the top-level items.
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return Bool(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)); }
  // Passing TVI_ROOT in place of an item handle is how the delete message is told to empty the
  // whole tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) { return Bool(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)); }
  BOOL Select(HTREEITEM item, UINT code) { return Bool(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)); }
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
  BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
  CEdit* EditLabel(HTREEITEM item);
  BOOL EndEditLabelNow(BOOL cancel) { return Bool(TVM_ENDEDITLABELNOW, cancel); }
  HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const { return Item(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)); }
  CImageList* CreateDragImage(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item) { return Bool(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)); }
  BOOL SortChildrenCB(LPTVSORTCB sort) { return Bool(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)); }
  BOOL EnsureVisible(HTREEITEM item) { return Bool(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)); }

 private:
  // The leading :: picks the global function over the CWnd member of the same name. It is const
  // because the handle itself does not change, which lets the getters be const too.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL Bool(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<BOOL>(Send(message, wParam, lParam));
  }
  // This overload takes a handle for lParam, and the one below takes a structure address already
  // cast to LPARAM. The argument's type chooses between them.
  HTREEITEM Item(UINT message, WPARAM wParam, HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(Send(message, wParam, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM Item(UINT message, WPARAM wParam, LPARAM lParam) const {
    return reinterpret_cast<HTREEITEM>(Send(message, wParam, lParam));
  }
};
