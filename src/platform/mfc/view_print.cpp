// The view's printing: its hooks go to the print job and the preview of the controls layer.
#include <memory>

#include "platform/document.h"
#include "platform/printpreview.h"
#include "platform/view.h"

namespace {

// The view's hooks. A preview outlives the command that opened it, so each hook first makes sure
// the view is still there.
CPrintHooks HooksOf(CView* view) {
  HWND hwnd = view->m_hWnd;
  auto alive = [view, hwnd] { return CWnd::FromHandlePermanent(hwnd) == view; };
  CPrintHooks hooks;
  hooks.prepare = [view, alive](CPrintInfo* info) { return alive() && view->OnPreparePrinting(info); };
  hooks.begin = [view, alive](CDC* dc, CPrintInfo* info) {
    if (alive()) view->OnBeginPrinting(dc, info);
  };
  hooks.prepareDC = [view, alive](CDC* dc, CPrintInfo* info) {
    if (alive()) view->OnPrepareDC(dc, info);
  };
  hooks.print = [view, alive](CDC* dc, CPrintInfo* info) {
    if (alive()) view->OnPrint(dc, info);
  };
  hooks.end = [view, alive](CDC* dc, CPrintInfo* info) {
    if (!alive()) return;
    view->OnEndPrinting(dc, info);
    if (info->m_bPreview) view->OnEndPrintPreview(dc, info);
  };
  if (CDocument* doc = view->GetDocument()) hooks.docName = doc->GetTitle();
  return hooks;
}

}  // namespace

BOOL CView::OnPreparePrinting(CPrintInfo*) { return TRUE; }

BOOL CView::DoPreparePrinting(CPrintInfo* info) { return orvex::print::DoPreparePrinting(info); }

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrintPreview(CDC*, CPrintInfo*) {}

void CView::OnFilePrint(BOOL direct) {
  if (m_hWnd) orvex::print::PrintDocument(HooksOf(this), GetTopLevelParent()->m_hWnd, direct);
}

// The preview takes the middle of the outermost frame (the MDI desktop, not the child frame),
// which hides its other contents while it lasts.
void CView::OnFilePrintPreview() {
  if (!m_hWnd) return;
  CFrameWnd* frame = GetTopLevelFrame();
  HWND frameHwnd = frame ? frame->m_hWnd : nullptr;
  auto state = std::make_shared<CPrintPreviewState>();
  auto previewMode = [frame, frameHwnd, state](BOOL on) {
    if (CWnd::FromHandlePermanent(frameHwnd) == frame) frame->OnSetPreviewMode(on, state.get());
  };
  CPrintPreviewWnd::Open(HooksOf(this), frameHwnd, GetTopLevelParent()->m_hWnd, previewMode);
}

BOOL CView::OnPrintCommand(UINT id, int code, void*) {
  if (code != CN_COMMAND) return FALSE;
  switch (id) {
    case ID_FILE_PRINT: OnFilePrint(FALSE); return TRUE;
    case ID_FILE_PRINT_DIRECT: OnFilePrint(TRUE); return TRUE;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return TRUE;
  }
  return FALSE;
}
