// What the dialog tests share: the library loaded by its file name as the application loads it,
// a stand-in application (forms it opens, forms it closes, the menu manager the test gives
// it), a stand-in form with a window of a chosen size, and a program main window that keeps
// what is sent to it. Dialogs run for real; the modal answer queue plays the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "platform/display.h"
#include "platform/dynlib.h"
#include "platform/mfc.h"
#include "platform/messagebox.h"

namespace thessal_test {

// A form whose window is made at Open as a child of the given parent, of a fixed size.
class TestForm : public IFormCtrl {
 public:
  TestForm(int width, int height) : m_nWidth(width), m_nHeight(height) {}
  virtual ~TestForm() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

  int Open(HWND parent, const char* path) override;
  int OpenFromXML(HWND, orvex::XmlNode) override { return 0; }
  int SavePlainText(CFile&) override { return 0; }
  int SaveEncodedText(CFile&) override { return 0; }
  CCtrlBase* FindControl(const char*) override { return nullptr; }
  IScript* GetScript() override { return nullptr; }
  CString GetScriptText() override { return ""; }
  void SetScriptText(const char*) override {}
  CString GetScriptLanguage() override { return "Python"; }
  IBrushwright* GetBrushwright() override { return nullptr; }
  COLORREF GetBackColor() override { return RGB(255, 255, 255); }
  HWND GetFormHwnd() override { return m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr; }
  int IsLoading() override { return 0; }
  int PasteControls(orvex::XmlNode) override { return 0; }
  int IsPasting() override { return 0; }
  int IsCut() override { return 0; }
  void SetApplication(IApplication* application) override { m_pApplication = application; }
  IApplication* GetApplication() override { return m_pApplication; }
  void SetFormDlg(IComDialog* dialog) override { m_pDialog = dialog; }
  IComDialog* GetFormDlg() override { return m_pDialog; }
  void AddLogMessage(const char*) override {}
  IControlGrapperWnd* GetControlGrapperWnd() override { return nullptr; }
  void GoNextTab() override {}
  void GoFirstTab() override {}
  void GoLastTab() override {}
  void AddToTabOrder(CCtrlBase*) override {}
  void RemoveFromTabOrder(CCtrlBase*) override {}
  void OnPrint(CDC*, CPrintInfo*) override {}
  void OnPreparePrinting(CPrintInfo*) override {}
  void OnBeginPrinting(CDC*, CPrintInfo*) override {}
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void SetTrCode(const char* trCode) override { m_strTrCode = trCode; }
  CString GetTrCode() override { return m_strTrCode; }
  void SetArgument(const char* argument) override { m_strArgument = argument; }
  void GetFeedwell(CArray<IFeedwell*, IFeedwell*>&) override {}
  void CallOnLoad() override {}
  void AddTooltip(HWND, const char*) override {}
  void SetMenuItem(IMenuItemData*) override {}
  IMenuItemData* GetMenuItem() override { return nullptr; }
  int GetZoom() override { return 100; }
  void SetZoom(int) override {}
  void AdjustZoom(int&) override {}
  void AdjustZoom(CSize&) override {}
  void AdjustZoom(CRealRect&) override {}
  void AdjustZoom(CRect&) override {}
  int IsZooming() override { return 0; }
  void ThemeChanged() override {}
  void QueryNotify(int) override {}

  CString m_strArgument;

 private:
  int m_nWidth, m_nHeight;
  HWND m_hWnd = nullptr;
  IApplication* m_pApplication = nullptr;
  IComDialog* m_pDialog = nullptr;
  CString m_strTrCode;
};

// What OpenForm was asked.
struct OpenCall {
  HWND parent;
  CString path;
  int runTime;
  CString argument;  // "(null)" when none was given
  CString trCode;    // "(null)" when none was given
};

class TestApplication : public IApplication {
 public:
  ~TestApplication() override;

  // The forms OpenForm makes; a path holding "missing" does not open.
  int m_nFormWidth = 300, m_nFormHeight = 200;
  std::vector<OpenCall> m_opened;
  std::vector<IFormCtrl*> m_closed;
  std::vector<std::unique_ptr<TestForm>> m_forms;
  IMenuManager* m_pMenuManager = nullptr;

  int SendCommand(HWND, WPARAM, LPARAM) override { return 0; }
  IFormCtrl* OpenForm(HWND parent, const char* path, int runTime, const char* argument, const char* trCode,
                      CCtrlBase* parentControl) override;
  IFormCtrl* OpenFormFromXML(HWND, orvex::XmlNode, int) override { return nullptr; }
  void CloseForm(IFormCtrl* form) override;
  IComDialog* CreateComDialog(const char*, int, CWnd*) override { return nullptr; }
  void DestroyComDialog(const char*, IComDialog*, int) override {}
  int Login(HWND) override { return 1; }
  IScript* GetScript(const char*) override { return nullptr; }
  int ReleaseScript(IScript*, const char*) override { return 0; }
  IMenuManager* GetMenuManager() override { return m_pMenuManager; }
  IUserMenu* GetUserMenu() override { return nullptr; }
  IToolBar* GetToolBar() override { return nullptr; }
  IFormLinks* GetFormLinks() override { return nullptr; }
  ICrypt* GetCrypt(int) override { return nullptr; }
  int FindForm(CString, IFormCtrl*& form) override {
    form = nullptr;
    return 0;
  }
  ITypeImpl* GetScriptObject(const char*, const char*) override { return nullptr; }
  IComDialog* RunFormDialog(IFormCtrl*) override { return nullptr; }
  IComDialog* RunFormDialogFile(const char*, CWnd*) override { return nullptr; }
  int RedrawForms() override { return 0; }
  CArray<IFormCtrl*, IFormCtrl*>* GetForms() override { return &m_list; }
  IHotKeys* GetHotKeys() override { return nullptr; }
  CCompressImpl* GetCompress() override { return nullptr; }
  int GetTick() override { return 0; }
  void SetTick(int) override {}

 private:
  CArray<IFormCtrl*, IFormCtrl*> m_list;
};

// The program's main window: keeps the messages WM_USER + 7 (a form handed over) it gets.
class MainWindow : public CWnd {
 public:
  struct Attached {
    IFormCtrl* form;
    CString caption;
  };
  std::vector<Attached> attached;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The library as the application sees it: its two entry points, bound by name.
struct Library {
  HMODULE module = nullptr;
  PFN_CreateComDialog create = nullptr;
  PFN_DestroyComDialog destroy = nullptr;
};
const Library& Dialogs();

// The process-wide setting: a program object with a main window, a scratch I18N folder (removed
// as the program ends).
struct Environment {
  CWinApp app{"test_ThessalDialog"};
  MainWindow mainWindow;
  std::string i18nDir;
  Environment();
  ~Environment();
};
Environment& Env();

// Runs `drive` with the dialog window once the modal run is idle.
inline void OnceShown(std::function<void(HWND)> drive) { orvex::test::PushAnswer(orvex::ModalAction(std::move(drive))); }

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env();
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
  }
  void TearDown() override {
    EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "an answer was left unused";
    orvex::test::ClearAnswers();
  }
  IComDialog* Make(const char* id, CWnd* parent = nullptr) { return Dialogs().create(id, parent); }
  void Free(const char* id, IComDialog* dialog) { Dialogs().destroy(id, dialog); }
};

CRect ClientRect(HWND hwnd);
CRect WindowRect(HWND hwnd);
CString TextOf(HWND hwnd);

}  // namespace thessal_test
