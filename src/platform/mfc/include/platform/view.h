// CView: a child window of a frame that shows a document. It draws through OnDraw (on the screen
// and on paper), is told when the document changes (OnUpdate) and when it becomes the frame's
// active view (OnActivateView), gets the commands first, and prints: the print command asks
// OnPreparePrinting (which may show the print dialog through DoPreparePrinting), then calls
// OnBeginPrinting, OnPrepareDC and OnPrint page by page, and OnEndPrinting; print preview shows
// the same pages in the preview window. Views are made with new (by the frame, from the view
// class of a CCreateContext) and delete themselves when their window goes.
#pragma once

#include "platform/framewnd.h"

class CPrintInfo;
class CPrintDialog;

// Sent to every view of a frame by InitialUpdateFrame.
#define WM_INITIALUPDATE 0x0364

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  virtual void OnInitialUpdate();
  // The document changed; the default repaints the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
  virtual void OnActivateFrame(UINT state, CFrameWnd* frame) {}

  // Printing
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  // The print dialog (not for preview and direct printing); FALSE when it was cancelled.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info);
  // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT and ID_FILE_PRINT_PREVIEW.
  void OnFilePrint(BOOL direct = FALSE);
  void OnFilePrintPreview();

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnPaint() override;
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
  // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW.
  BOOL OnPrintCommand(UINT id, int code, void* extra);

  CDocument* m_pDocument = nullptr;
  friend class CDocument;
};
