// CControlBar: the base of the bars a frame lays out along its edges (status bar, tool bar). A
// frame lays them out by sending WM_SIZEPARENT to its children with AFX_SIZEPARENTPARAMS: each
// visible bar takes its height (or width) from the remaining rectangle, moves itself there and
// leaves the rest for the next bar and, last, the frame's view. A bar hands the commands and
// notifications of its own child windows (a combo box on a tool bar) on to its owner.
#pragma once

#include "platform/commonctrl.h"

#define WM_SIZEPARENT 0x0361

// The remaining rectangle, in the parent's client coordinates; `hDWP` is unused here (bars
// move themselves at once).
struct AFX_SIZEPARENTPARAMS {
  HANDLE hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

// Bar styles (CBRS_*)
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Standard window and command ids of the frame's parts.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define ID_SEPARATOR 0
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705
#define ID_INDICATOR_KANA 0xE706

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar() = default;

  // The size the bar wants: along a top or bottom edge when `horz`, stretched over the whole
  // edge when `stretch`.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD style) { m_dwStyle = style; }
  void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
  BOOL IsVisible() const { return IsWindowVisible(); }
  BOOL IsFloating() const { return FALSE; }
  // The window the bar's commands go to: its owner, or else its parent.
  CWnd* GetOwnerWindow() const;

  DWORD m_dwStyle = 0;
  int m_cxLeftBorder = 0;
  int m_cxRightBorder = 0;
  int m_cyTopBorder = 0;
  int m_cyBottomBorder = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Answers WM_SIZEPARENT.
  virtual void SizeToParent(AFX_SIZEPARENTPARAMS* layout);
};
