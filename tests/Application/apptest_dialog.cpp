// A dialog library for the application's dialog cache: it serves "AppTest.One.1" and
// "AppTest.Two.1" with windowless dialogs and counts the dialogs alive, so a test sees that
// every dialog made went back to the library that made it.
#include <cstring>

#include "api/ComDialog.h"

namespace {

int g_live = 0;

class CAppTestDialog : public IComDialog {
 public:
  CAppTestDialog() { ++g_live; }
  virtual ~CAppTestDialog() { --g_live; }
  int Create(CWnd*) override { return 0; }
  void Destroy() override {}
  int Init(void*) override { return 0; }
  int Exit(int, const char*, void*) override { return 1; }
  int DoModalDlg() override { return 1; }
  int DoModalessDlg(CWnd*) override { return 0; }
  int GetValueLong(const char*, long&) override { return 0; }
  int SetValueLong(const char*, long) override { return 0; }
  int GetValueString(const char*, CString&) override { return 0; }
  int SetValueString(const char*, const char*) override { return 0; }
  int GetValuePtr(const char*, void*&) override { return 0; }
  int SetValuePtr(const char*, void*) override { return 0; }
  HWND GetHwnd() override { return nullptr; }
  CDialog* AsCDialog() override { return nullptr; }
};

bool Serves(const char* id) {
  return id && (std::strcmp(id, "AppTest.One.1") == 0 || std::strcmp(id, "AppTest.Two.1") == 0);
}

}  // namespace

extern "C" IComDialog* CreateComDialog(const char* id, CWnd*) { return Serves(id) ? new CAppTestDialog() : nullptr; }

extern "C" void DestroyComDialog(const char* id, IComDialog* dialog) {
  if (Serves(id)) delete static_cast<CAppTestDialog*>(dialog);
}

extern "C" int AppTestLiveDialogs() { return g_live; }
