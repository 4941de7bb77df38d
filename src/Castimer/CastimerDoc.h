// CCastimerDoc: what one child frame shows: a form file opened for a menu item with an argument,
// or a form that was already open (one coming back from a floating dialog). It is never made
// empty and never saved: the form keeps its own data.
#pragma once

#include "platform/document.h"

class IFormCtrl;
class IMenuItemData;

class CCastimerDoc : public CDocument {
  DECLARE_DYNCREATE(CCastimerDoc)

 public:
  // Refused, so that the framework's new command opens no empty screen.
  BOOL OnNewDocument() override { return FALSE; }
  BOOL OnOpenDocument(LPCSTR path) override;
  BOOL OnSaveDocument(LPCSTR) override { return TRUE; }

  IFormCtrl* m_pForm = nullptr;  // set only when the frame wraps a form that is already open
  CString m_strPath;
  CString m_strArgument;
  IMenuItemData* m_pMenuItem = nullptr;
};
