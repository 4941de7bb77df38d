// Controls of a small control library that the forms tests load through the control registry,
// as the factory loads every control library: a button with a window of its own (focus, tab
// order, a click event, printing) and a windowless label (painted and fed mouse input by its
// container). Both note what happens to them in one shared log, so the tests can read the order
// of a form's load.
#pragma once

#include <string>
#include <vector>

#include "CtrlBindableBase.h"
#include "platform/mfc.h"

// The shared log ("LoadXML Btn1", "Create Btn1", "script:0" ...).
std::vector<std::string>& HoldaneTestLog();

class CTestButton : public CWnd, public CCtrlBindableBase {
 public:
  CTestButton();
  ~CTestButton() override;

  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  // Script method Note(text): logs the text and how many linked screens the form holds.
  virtual int fnNote(void* args, const char* format, void*& result);

  void InitTypeLibrary() override;
  int LoadXML(orvex::XmlNode node) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void AfterCreate() override;
  void FindBindables() override;
  void AfterLoad() override;
  void AfterCallOnLoad() override;
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  void Print(CDC* dc, CPrintInfo* info) override;

  CString m_strText;
  CRect m_rcBeginPrint;  // the drawing rectangle of the last BeginPrinting
  CRect m_rcPrint;       // and of the last Print
  int m_nBeginPrints = 0;

 protected:
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void Note(const char* what);
};

class CTestLabel : public CCtrlBase {
 public:
  CTestLabel();

  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnDrawProc(CDC* dc, RECT* clip, CColorRes& backColor) override;
  int OnMouseProc(MSG* message) override;

  CString m_strText;
  int m_nClicks = 0;
};
