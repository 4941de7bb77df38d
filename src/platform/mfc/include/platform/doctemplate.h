// Document templates: a CDocTemplate ties a document class to the frame and view classes that
// show it and makes the three together (OpenDocumentFile: new document, frame with its view,
// load or start the document, initial update). CMultiDocTemplate keeps any number of open
// documents, each in MDI child frames. CDocManager is the application's list of templates
// (CWinApp::AddDocTemplate) and runs the new/open/close-all commands over them.
#pragma once

#include <vector>

#include "platform/cmdtarget.h"
#include "platform/cstring.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  // The parts of the document string ("Title\nName\nNew name\nFilter\n.ext\nTypeId\nType name").
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CDocTemplate() override;
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);

  virtual CDocument* CreateNewDocument();
  // A frame of the template's class, loaded from its resource, with a view for `doc`; NULL when
  // it could not be made (the frame has then deleted itself).
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // A new document (path NULL) or the file `path`, shown in a new frame; NULL when the document
  // refused (OnNewDocument/OnOpenDocument answered FALSE), and nothing stays open then.
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* doc) = 0;

  // The document string, given to the template since there is no string table to load it from.
  void SetDocStrings(LPCSTR strings) { m_strDocStrings = strings; }
  virtual BOOL GetDocString(CString& out, DocStringIndex index) const;

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  CMultiDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
      : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}
  ~CMultiDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& pos) const override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* doc) override;

 protected:
  std::vector<CDocument*> m_docList;
  UINT m_nUntitledCount = 0;
};

class CDocManager : public CObject {
 public:
  CDocManager() = default;
  ~CDocManager() override;  // deletes the templates
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // With the first template (the programs here have one).
  void OnFileNew();
  CDocument* OpenDocumentFile(LPCSTR path);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  int GetOpenDocumentCount() const;

 private:
  std::vector<CDocTemplate*> m_templateList;
};
