/*
 * Makes documents together with their frames and views, and keeps track of the open ones. A
 * request goes from CWinApp to its CDocManager and on to the first template, which creates the
 * document, then a frame whose creation context makes the view, and only then loads or initialises
 * the contents. Template and document point at each other, so both links are dropped together when
 * a document goes. Lists are walked through POSITION values that are really indexes.
 */
#include "platform/doctemplate.h"

#include <algorithm>

#include "platform/commandlineinfo.h"
#include "platform/document.h"
#include "platform/framewnd.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

// An object of a run-time class that must be a T; anything else is not kept.
template <typename T>
T* MakeOf(CRuntimeClass* cls) {
  CObject* object = cls ? cls->CreateObject() : nullptr;
  if (object && object->IsKindOf(RUNTIME_CLASS(T))) return static_cast<T*>(object);
  delete object;
  return nullptr;
}

// The index is stored plus one, because index 0 would otherwise be a null POSITION and look like
// the end of the list.
POSITION ToPosition(size_t index) { return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index + 1)); }
size_t FromPosition(POSITION pos) { return static_cast<size_t>(reinterpret_cast<std::uintptr_t>(pos)) - 1; }

template <typename T>
T* NextOf(const std::vector<T*>& list, POSITION& pos) {
  // For a list of two, position 1 yields the first item and moves to 2, which yields the second
  // and sets pos to null. A null or outdated position past the end yields null and ends the walk.
  size_t i = FromPosition(pos);
  if (!pos || i >= list.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < list.size() ? ToPosition(i + 1) : nullptr;
  return list[i];
}

}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Sets only the link back to the template; CMultiDocTemplate adds the list.
void CDocTemplate::AddDocument(CDocument* doc) {
  if (doc) doc->m_pDocTemplate = this;
}

// A document that belongs to another template by now keeps its link.
void CDocTemplate::RemoveDocument(CDocument* doc) {
  if (doc && doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

// Returns null when the run-time class is missing or does not make a CDocument.
CDocument* CDocTemplate::CreateNewDocument() {
  auto* doc = MakeOf<CDocument>(m_pDocClass);
  if (doc) AddDocument(doc);
  return doc;
}

// The context travels through LoadFrame to the frame's OnCreateClient, which makes the view from
// it. It is used only during that call, so a local is enough.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* frame = MakeOf<CFrameWnd>(m_pFrameClass);
  if (!frame) return nullptr;
  // A frame that fails to load has deleted itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

// The string holds fields parted by newlines. For "a\nb\nc" and index 1, start moves to 2, the
// next newline is at 3, and Mid(2, 1) gives "b". An empty field returns FALSE just like a missing
// one.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  out.Empty();
  int start = 0;
  for (int i = 0; i < index; ++i) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  out = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return !out.IsEmpty();
}

// Stops at the first document whose user cancels or whose saving fails; those saved before it stay
// saved.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (CDocument* doc = GetNextDoc(pos); doc && !doc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing a document takes it out of the list, so always close the first one left.
  for (POSITION pos = GetFirstDocPosition(); pos; pos = GetFirstDocPosition()) {
    CDocument* doc = GetNextDoc(pos);
    if (!doc) break;
    // Makes OnCloseDocument delete the document, whose destructor takes it off the list. Without
    // this the same document would stay first and the loop would not end.
    doc->m_bAutoDelete = TRUE;
    doc->OnCloseDocument();
  }
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open at the end belong to no frame any more.
  std::vector<CDocument*> docs;
  // The list is emptied first and each link cleared before the delete, so a dying document does
  // not call back into a template that is being destroyed.
  docs.swap(m_docList);
  for (CDocument* doc : docs) {
    RemoveDocument(doc);
    delete doc;
  }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : ToPosition(0); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& pos) const { return NextOf(m_docList, pos); }

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  if (!doc) return;
  CDocTemplate::AddDocument(doc);
  // A document is listed once even if it is added twice; a second entry would lead to a double
  // delete in the destructor.
  if (std::find(m_docList.begin(), m_docList.end(), doc) == m_docList.end()) m_docList.push_back(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), doc), m_docList.end());
}

// Adds the next number to the template's document name: with "Sheet" and a count of 0 the title is
// "Sheet1".
void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, docName)) name = "Untitled";
  name.AppendFormat("%u", m_nUntitledCount + 1);
  doc->SetTitle(name);
}

// A null path means a new document. The frame is created hidden and shown by InitialUpdateFrame
// only at the end, so a file that cannot be opened does not flash an empty window. Returns null on
// failure, with document and frame gone.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  // While its frame is made the document must not vanish with a failed view.
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    // Automatic deletion was off while the frame was made, so a failed view has not deleted the
    // document and it must be done here.
    delete doc;
    return nullptr;
  }
  bool opened;
  if (!path) {
    SetDefaultTitle(doc);
    opened = doc->OnNewDocument() != FALSE;
    // Counted only on success, so a failed attempt does not use up a number.
    if (opened) ++m_nUntitledCount;
  } else {
    opened = doc->OnOpenDocument(path) != FALSE;
    // The path and the title taken from it are set only after the file was read.
    if (opened) doc->SetPathName(path);
  }
  if (!opened) {
    // Destroying the frame removes the last view, which deletes the document.
    frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CDocManager::~CDocManager() {
  for (CDocTemplate* tmpl : m_templateList) delete tmpl;
}

// Takes ownership of the template. Repeats are ignored, since the destructor deletes each entry.
void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
  if (tmpl && std::find(m_templateList.begin(), m_templateList.end(), tmpl) == m_templateList.end())
    m_templateList.push_back(tmpl);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const {
  return m_templateList.empty() ? nullptr : ToPosition(0);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const { return NextOf(m_templateList, pos); }

// New and opened documents go to the template that was added first.
void CDocManager::OnFileNew() {
  if (!m_templateList.empty()) m_templateList.front()->OpenDocumentFile(nullptr);
}

CDocument* CDocManager::OpenDocumentFile(LPCSTR path) {
  return m_templateList.empty() ? nullptr : m_templateList.front()->OpenDocumentFile(path);
}

// One refusal ends the round, and the remaining templates are not asked.
BOOL CDocManager::SaveAllModified() {
  for (CDocTemplate* tmpl : m_templateList)
    if (!tmpl->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* tmpl : m_templateList) tmpl->CloseAllDocuments(endSession);
}

// GetNextDoc serves only to move pos on; its result is not needed.
int CDocManager::GetOpenDocumentCount() const {
  int n = 0;
  for (CDocTemplate* tmpl : m_templateList)
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos; tmpl->GetNextDoc(pos)) ++n;
  return n;
}

// The application's side, declared with CWinApp.
void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  // The manager is made with the first template. Until then m_pDocManager is null, and the methods
  // below treat that as an application without documents. The owner member frees it, while
  // m_pDocManager is just the pointer in use.
  if (!m_pDocManager) {
    m_pDocManager = new CDocManager;
    m_docManagerOwner.reset(m_pDocManager);
  }
  m_pDocManager->AddDocTemplate(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

// Without a manager there is nothing to save, so closing may go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL endSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

// FALSE comes only from a file that could not be opened. FileNew reports TRUE whatever came of the
// new document.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: OnFileNew(); return TRUE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return TRUE;
  }
}
