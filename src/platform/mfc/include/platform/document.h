// CDocument: the data behind one or more views. It knows its title, file path and modified flag,
// tells its views when it changes (UpdateAllViews), and runs the life of its data: new, open,
// save and close (closing destroys the frames of its views). A document made by a template
// deletes itself when its last view goes (m_bAutoDelete).
#pragma once

#include "platform/cmdtarget.h"
#include "platform/cstring.h"
#include "platform/list.h"

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const CString& GetTitle() const { return m_strTitle; }
  // The title shows in the frames of the views, so they are told.
  virtual void SetTitle(LPCSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // Also makes the file's name (without its folder) the title.
  virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // Views
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView* GetNextView(POSITION& pos) const { return m_viewList.GetNext(pos); }
  void AddView(CView* view);
  void RemoveView(CView* view);
  // OnUpdate of every view but `sender`.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  // Life
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; FALSE (and a message) when it cannot be read.
  virtual BOOL OnOpenDocument(LPCSTR path);
  virtual BOOL OnSaveDocument(LPCSTR path);
  // Destroys the frames of all views, then the contents, then (m_bAutoDelete) the document.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual void Serialize(CArchive& ar) {}
  // Asks whether to save a modified document: TRUE to go on (saved or not), FALSE to stay.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd* frame) {}
  virtual void OnChangedViewList();
  // Views showing the document get ":1", ":2" after the title when there are several frames.
  void UpdateFrameCounts();

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
  BOOL DoFileSave();
  void OnFileClose();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  CList<CView*, CView*> m_viewList;

  friend class CDocTemplate;
};
