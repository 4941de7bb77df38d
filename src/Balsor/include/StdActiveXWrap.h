// CStdActiveXWrap ("Standard.ActiveXWrap.1"): the control that would host a registered ActiveX
// control on a form. ActiveX does not exist on this platform: the wrapper keeps the hosted
// control's class (given by the control factory), the common control properties and the saved
// state of its form file element, and shows a placeholder naming the class.
#pragma once

#include <vector>

#include "CtrlBase.h"
#include "platform/wnd.h"

class CStdActiveXWrap : public CWnd, public CCtrlBase {
 public:
  CStdActiveXWrap();
  ~CStdActiveXWrap() override;

  // The bytes of a saved state written as hexadecimal pairs ("4142" is 0x41 0x42); pairs are
  // read until one is incomplete or not hexadecimal. The number of bytes.
  static int DecodeState(const CString& text, std::vector<BYTE>& bytes);

  void InitTypeLibrary() override;
  int LoadXML(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  const CString& GetSavedState() const { return m_strState; }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;

 private:
  CString m_strState;  // the text of the persist element
};
