// CCastimerApp: the browser's application object. It runs only with the command line the updater
// gives, stores what that says, registers the main window class the launcher looks for, and
// makes the document template and the main frame. The one application object (IApplication) of
// the process is made by the main frame and given back at process exit.
#pragma once

#include "platform/winapp.h"

class IApplication;
class CMultiDocTemplate;

namespace castimer {

extern const char kRefusal[];
extern const char kWindowClass[];

// The process-wide application object; null until the main frame has made it.
IApplication*& TheApplication();
// DestroyApplication on it when it is set, then null.
void ReleaseApplication();
// The class of the main window: found when it exists already, else registered. FALSE when it
// could not be registered.
BOOL RegisterMainWindowClass(LPCSTR name);

}  // namespace castimer

class CCastimerApp : public CWinApp {
 public:
  CCastimerApp();

  BOOL InitInstance() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CString m_strWindowClass;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
};

CCastimerApp* GetCastimerApp();
