// FakeApplication: the application object as forms and controls use it, for tests until the
// application library replaces it. Script engines are the real ones: GetScript("Python") loads
// the Python engine library and makes a new engine (the application's own script objects are
// not added). The compressor is the one the test or tool hands over (none by default).
// Dialogs are FakeComDialogs for the six IDs forms and controls ask for; a test
// plays the user through a handler per ID. Opening and closing forms goes through hooks the
// test sets (the forms library is not there to call).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "api/Application.h"
#include "platform/array.h"
#include "support/FakeComDialog.h"
#include "support/FakeMenuManager.h"

class FakeApplication : public IApplication {
 public:
  using OpenFormHook = std::function<IFormCtrl*(HWND parent, const char* path, int runTime, const char* argument,
                                                const char* trCode, CCtrlBase* parentControl)>;
  using CloseFormHook = std::function<void(IFormCtrl* form)>;

  FakeApplication() = default;
  ~FakeApplication() override;

  // ---- what the test sets ----
  void SetOpenFormHook(OpenFormHook hook) { m_openForm = std::move(hook); }
  void SetCloseFormHook(CloseFormHook hook) { m_closeForm = std::move(hook); }
  void SetDialogHandler(const char* id, FakeComDialog::Handler handler) { m_handlers[id] = std::move(handler); }
  // Not owned; what GetCompress hands out.
  void SetCompress(CCompressImpl* compress) { m_pCompress = compress; }
  FakeMenuManager& MenuManager() { return m_menuManager; }
  // Not owned; what GetFormLinks hands out (none by default).
  void SetFormLinks(IFormLinks* links) { m_pFormLinks = links; }
  // Dialogs made and not given back yet; every dialog ever made, in order.
  int LiveDialogs() const { return m_nLiveDialogs; }
  const std::vector<CString>& CreatedDialogs() const { return m_createdDialogs; }
  // The IDs served: "Thessal.FormDialog.1", "Thessal.LinkFormDlg.1", "Thessal.PromptDialog.1",
  // "Thessal.DlgEnvOption.1", "Pemberth.ListBoxSelDlg.1", "Pemberth.GridConfiguration.1".
  static BOOL IsKnownDialog(const char* id);

  // ---- IApplication ----
  int SendCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
  IFormCtrl* OpenForm(HWND parent, const char* path, int runTime, const char* argument, const char* trCode,
                      CCtrlBase* parentControl) override;
  IFormCtrl* OpenFormFromXML(HWND, orvex::XmlNode, int) override { return nullptr; }
  void CloseForm(IFormCtrl* form) override;
  IComDialog* CreateComDialog(const char* id, int reserved, CWnd* parent) override;
  void DestroyComDialog(const char* id, IComDialog* dialog, int reserved) override;
  int Login(HWND) override { return 1; }
  IScript* GetScript(const char* language) override;
  int ReleaseScript(IScript* engine, const char* language) override;
  IMenuManager* GetMenuManager() override { return &m_menuManager; }
  IUserMenu* GetUserMenu() override { return nullptr; }
  IToolBar* GetToolBar() override { return nullptr; }
  IFormLinks* GetFormLinks() override { return m_pFormLinks; }
  ICrypt* GetCrypt(int) override { return nullptr; }
  int FindForm(CString trCode, IFormCtrl*& form) override;
  ITypeImpl* GetScriptObject(const char*, const char*) override { return nullptr; }
  IComDialog* RunFormDialog(IFormCtrl*) override { return nullptr; }
  IComDialog* RunFormDialogFile(const char* path, CWnd* parent) override;
  int RedrawForms() override { return static_cast<int>(m_forms.GetSize()); }
  CArray<IFormCtrl*, IFormCtrl*>* GetForms() override { return &m_forms; }
  IHotKeys* GetHotKeys() override { return nullptr; }
  CCompressImpl* GetCompress() override { return m_pCompress; }
  int GetTick() override { return s_tick; }
  void SetTick(int tick) override { s_tick = tick; }

 private:
  FakeMenuManager m_menuManager;
  OpenFormHook m_openForm;
  CloseFormHook m_closeForm;
  std::map<CString, FakeComDialog::Handler> m_handlers;
  CArray<IFormCtrl*, IFormCtrl*> m_forms;
  std::vector<CString> m_createdDialogs;
  int m_nLiveDialogs = 0;
  CCompressImpl* m_pCompress = nullptr;
  IFormLinks* m_pFormLinks = nullptr;
  std::vector<IScript*> m_engines;
  static int s_tick;
};
