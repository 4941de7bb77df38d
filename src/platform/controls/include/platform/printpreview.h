// Printing and print preview of a document through the hooks a view has (OnPreparePrinting,
// OnBeginPrinting, OnPrepareDC, OnPrint, OnEndPrinting): the dialog that DoPreparePrinting asks,
// the page loop into the printer DC (a PDF file), and the preview window that draws the same pages
// at screen scale with page turning, one or two pages, zoom, print and close.
#pragma once

#include <functional>
#include <map>

#include "platform/mfc.h"
#include "platform/printdialog.h"
#include "platform/printinfo.h"

#ifndef AFX_IDW_PREVIEW_PANE
#define AFX_IDW_PREVIEW_PANE 0xE9FE
#endif

// Command ids of the preview's buttons.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

// What is printed: the document's hooks. Only `print` is needed; `prepare` usually sets the page
// count and calls orvex::print::DoPreparePrinting, which asks the print dialog.
struct CPrintHooks {
  std::function<BOOL(CPrintInfo*)> prepare;
  std::function<void(CDC*, CPrintInfo*)> begin;
  std::function<void(CDC*, CPrintInfo*)> prepareDC;
  std::function<void(CDC*, CPrintInfo*)> print;
  std::function<void(CDC*, CPrintInfo*)> end;
  CString docName;
};

// The preview window. It deletes itself when its window goes (Close, or the frame closing).
class CPrintPreviewWnd : public CWnd {
  DECLARE_DYNAMIC(CPrintPreviewWnd)

 public:
  // Shows the preview of `hooks`: inside `frame` as its child AFX_IDW_PREVIEW_PANE, after which
  // `previewMode(TRUE)` lets the frame hide its other contents and place the pane (and
  // `previewMode(FALSE)` brings them back when the preview closes); without a frame, as a window
  // of its own over `owner`. NULL when the document declined (prepare answered FALSE) or nothing
  // could print.
  static CPrintPreviewWnd* Open(const CPrintHooks& hooks, HWND frame, HWND owner,
                                std::function<void(BOOL)> previewMode = {});

  UINT GetCurrentPage() const { return m_nCurrentPage; }
  // The pages the document says it has; 0 when it does not say.
  UINT GetPageCount() const { return m_nPages; }
  int GetPagesShown() const { return m_nPagesShown; }
  int GetZoom() const { return m_nZoom; }  // 0 whole page, 1 and 2 closer
  void GoToPage(UINT page);
  void SetPagesShown(int pages);
  void SetZoom(int zoom);
  // Where page `index` of those shown (0 or 1) lies in the client area, as drawn.
  CRect GetPageRect(int index) const;
  // The page image at its shown size, drawn on demand (NULL for a page the document does not have).
  CSurface* GetPageImage(UINT page);
  // Ends the preview: OnEndPrinting, the frame's contents come back, the window goes.
  void Close();

  const CPrintInfo& GetPrintInfo() const { return m_info; }

 protected:
  CPrintPreviewWnd() = default;
  ~CPrintPreviewWnd() override;
  void PostNcDestroy() override { delete this; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override { Close(); }
  void OnDestroy() override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

 private:
  struct Page {
    HBITMAP bitmap = nullptr;
    SIZE size{};
    bool exists = true;
  };
  bool Start(const CPrintHooks& hooks, HWND frame, HWND owner);
  void MakeButtons();
  void UpdateButtons();
  void Layout();
  CSize PageSize() const;  // shown size of one page
  void DropPages();
  Page* Render(UINT page);
  void ScrollTo(int x, int y);
  void Print();
  void EndJob();

  CPrintHooks m_hooks;
  CPrintInfo m_info;
  PrintSettings m_settings;
  HDC m_hPreviewDC = nullptr;
  CDC m_dc;
  HWND m_hFrame = nullptr;
  std::function<void(BOOL)> m_previewMode;
  HWND m_hOwner = nullptr;
  UINT m_nCurrentPage = 1;
  UINT m_nPages = 1;
  int m_nPagesShown = 1;
  int m_nZoom = 0;
  CPoint m_scroll;
  CSize m_canvas;  // the pages with their gaps at the current zoom
  std::map<UINT, Page> m_pages;
  bool m_bClosing = false;
};

namespace orvex::print {
// Inside a print or preview: shows the print dialog (takes the application's printer without one
// for a preview or a direct print) with the document's page range. FALSE when cancelled, or when
// called outside a print job.
BOOL DoPreparePrinting(CPrintInfo* info);
// The whole print job: prepare (the dialog), begin, each page of the range and copies (prepare
// DC, print), end; the PDF file is written by EndDoc and removed when the job fails.
BOOL PrintDocument(const CPrintHooks& hooks, HWND owner, BOOL direct = FALSE);
}  // namespace orvex::print
