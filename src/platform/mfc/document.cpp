/*
 * Holds a document's path, title and views, and runs its loading, saving and closing. Views are
 * attached and detached through AddView and RemoveView, which keep the list and each view's back
 * pointer in step and then renumber the frame titles. Losing the last view closes a document whose
 * m_bAutoDelete is set, and closing it deletes the object, so code that may remove a view must not
 * touch the document afterwards. Closing a frame or file first goes through SaveModified, where
 * the user can still stop it.
 */
#include "platform/document.h"

#include <algorithm>
#include <vector>

#include "platform/archive.h"
#include "platform/doctemplate.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/savefile.h"
#include "platform/view.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// Lists each frame once, in the order of the views, so a frame with several views of the document
// counts as one.
std::vector<CFrameWnd*> FramesOf(const CDocument* doc) {
  std::vector<CFrameWnd*> frames;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  return frames;
}

// Takes whichever separator comes last: in "C:\a/b.txt" they are at 2 and 4, so the title is
// "b.txt". With neither, both searches give -1 and the whole text is returned.
CString FileTitle(const CString& path) {
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

CDocument::~CDocument() {
  // Views still pointing here must not call back.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) m_viewList.GetNext(pos)->m_pDocument = nullptr;
  m_viewList.RemoveAll();
  // Takes the document off its template's list, which would otherwise keep a dangling pointer.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  UpdateFrameCounts();
}

// Also replaces the title with the file name, so a title of one's own must be set after this call.
void CDocument::SetPathName(LPCSTR path, BOOL) {
  m_strPathName = path ? path : "";
  SetTitle(FileTitle(m_strPathName));
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  // A view belongs to one document at a time. Leaving the old one may close and delete that
  // document if this was its last view.
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_viewList.AddTail(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  if (!view || view->m_pDocument != this) return;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the view can be compared, so the position to remove is kept
    // apart.
    POSITION at = pos;
    if (m_viewList.GetNext(pos) == view) {
      m_viewList.RemoveAt(at);
      break;
    }
  }
  view->m_pDocument = nullptr;
  // Comes last, because it may delete this document.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view gone takes an automatic document with it.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

// The sender is left out, as it is expected to have updated itself. A null sender updates all
// views.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CView* view = m_viewList.GetNext(pos);
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames = FramesOf(this);
  int n = static_cast<int>(frames.size());
  for (int i = 0; i < n; ++i) {
    // A single frame gets 0, which means no number in the title; two frames get 1 and 2.
    frames[static_cast<size_t>(i)]->m_nWindow = n > 1 ? i + 1 : 0;
    frames[static_cast<size_t>(i)]->OnUpdateFrameTitle(TRUE);
  }
}

// The title is left alone, so a default title set before this call survives.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Contents are dropped only after the file has been opened, so a missing file leaves the document
// as it was. A read error later on leaves it empty.
BOOL CDocument::OnOpenDocument(LPCSTR path) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
    AfxMessageBox(CString("Cannot open the document ") + (path ? path : "") + ".", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  DeleteContents();
  CArchive ar(&file, CArchive::load);
  Serialize(ar);
  // Closed before the error is checked, so that the check covers the whole transfer.
  ar.Close();
  if (ar.HasError()) {
    DeleteContents();
    AfxMessageBox(CString("The document ") + path + " could not be read.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
  // Written beside the old file and put in its place only when whole.
  CSaveFile file;
  if (!path || !file.Open(path)) {
    AfxMessageBox(CString("Cannot save the document ") + (path ? path : "") + ": " + file.GetErrorReason(),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CArchive ar(&file, CArchive::store);
  Serialize(ar);
  // Close passes on what the archive still buffers, so it must come before Commit puts the file in
  // place.
  ar.Close();
  // Commit runs only if the archive reported no error; otherwise the new file is not put in place.
  if (ar.HasError() || !file.Commit()) {
    CString text = CString("The document ") + path + " could not be written; the old file is kept.";
    if (file.Failed()) text += " " + file.GetErrorReason();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The document counts as saved only once the file is committed.
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Keep the document while its frames go; their views would otherwise delete it halfway.
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  // The head is read afresh each time, since destroying one frame can remove several views. With
  // m_bAutoDelete off, the removals do not start this method again.
  while (!m_viewList.IsEmpty()) {
    CView* view = m_viewList.GetHead();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // A view that is still listed after its window went (no window at all) is let go here.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // The last statement, as callers must expect the document to be gone.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Another frame still shows the document: nothing is lost by closing this one.
  for (CFrameWnd* other : FramesOf(this))
    if (other != frame) return TRUE;
  return SaveModified();
}

// TRUE means the caller may go on, whether the changes were saved or given up. Cancel and a failed
// save both give FALSE.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  switch (AfxMessageBox(CString("Save changes to ") + name + "?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

// A document without a path passes null, which makes DoSave ask for a name.
BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString()); }

// With replace false the file is written but the document keeps its own path and title.
BOOL CDocument::DoSave(LPCSTR path, BOOL replace) {
  CString target = path ? path : "";
  if (target.IsEmpty()) {
    CFileDialog dlg(FALSE, nullptr, m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr);
    if (dlg.DoModal() != IDOK) return FALSE;
    target = dlg.GetPathName();
  }
  if (!OnSaveDocument(target)) return FALSE;
  if (replace) SetPathName(target);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

// A handler of the document's own class comes first, then the built-in file commands, then the
// template. TRUE says the command was taken, even if the user cancelled it. After OnFileClose the
// document may be deleted, so that case returns without touching it.
BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (code == CN_COMMAND && !extra) {
    switch (id) {
      case ID_FILE_CLOSE: OnFileClose(); return TRUE;
      case ID_FILE_SAVE: DoFileSave(); return TRUE;
      case ID_FILE_SAVE_AS: DoSave(nullptr); return TRUE;
    }
  }
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}
