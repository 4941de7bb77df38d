// CApplicationImpl: the application object. It owns the configuration store, the data manager,
// the cipher manager and the compressor (built in that order, freed in reverse), the script
// language table, the dialog library cache and the forms array, and serves IApplication over
// them. CreateApplication builds it, DestroyApplication releases what it loaded and deletes it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BinLibrary.h"
#include "Harnish/HarnishImpl.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Zellow/CompressImpl.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "ciphers/CipherholdImpl.h"

class CApplicationType;
class CMemoryType;

class CApplicationImpl : public IApplication {
 public:
  // Builds the members and starts the channel manager when its window is absent.
  // A program of the installation that `configFile` belongs to, whose channel manager Init starts.
  explicit CApplicationImpl(const char* configFile);
  ~CApplicationImpl() override;
  CApplicationImpl(const CApplicationImpl&) = delete;
  CApplicationImpl& operator=(const CApplicationImpl&) = delete;

  // Loads the configuration file and opens the daily log.
  void Init(const char* configFile);
  // What DestroyApplication does before the object is deleted: closes the channel manager
  // (unless the designer is installed) and gives back the engines, script objects, dialog
  // libraries and engine libraries.
  void Release();
  // The data manager's lists (menu, user menu, tool bar, form links, hot keys) from the files the
  // configuration names; non-zero when the menu was read.
  int LoadDataManager();

  int SendCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
  IFormCtrl* OpenForm(HWND parent, const char* path, int runTime, const char* argument, const char* trCode,
                      CCtrlBase* parentControl) override;
  IFormCtrl* OpenFormFromXML(HWND parent, orvex::XmlNode root, int runTime) override;
  void CloseForm(IFormCtrl* form) override;
  IComDialog* CreateComDialog(const char* id, int reserved, CWnd* parent) override;
  void DestroyComDialog(const char* id, IComDialog* dialog, int reserved) override;
  int Login(HWND owner) override;
  IScript* GetScript(const char* language) override;
  int ReleaseScript(IScript* engine, const char* language) override;
  IMenuManager* GetMenuManager() override;
  IUserMenu* GetUserMenu() override;
  IToolBar* GetToolBar() override;
  IFormLinks* GetFormLinks() override;
  ICrypt* GetCrypt(int kind) override;
  int FindForm(CString trCode, IFormCtrl*& form) override;
  ITypeImpl* GetScriptObject(const char* name, const char* language) override;
  IComDialog* RunFormDialog(IFormCtrl* form) override;
  IComDialog* RunFormDialogFile(const char* path, CWnd* parent) override;
  int RedrawForms() override;
  CArray<IFormCtrl*, IFormCtrl*>* GetForms() override;
  IHotKeys* GetHotKeys() override;
  CCompressImpl* GetCompress() override;
  int GetTick() override;
  void SetTick(int tick) override;

 private:
  // A row of the script language table: one engine library per language, and the language's
  // two global objects once an engine of it was asked for.
  struct ScriptLanguage {
    CString requested;  // the name callers ask by ("Script_" + name is its namespace)
    CString language;   // "ScriptLanguage": what CreateScript is given
    CBinLibrary library;
    PFN_CreateScript create = nullptr;
    PFN_DestroyScript destroy = nullptr;
    std::unique_ptr<CApplicationType> application;
    std::unique_ptr<CMemoryType> memory;
  };
  // One entry per dialog ID asked for.
  struct DialogLibrary {
    CString id;
    CBinLibrary library;
    PFN_CreateComDialog create = nullptr;
    PFN_DestroyComDialog destroy = nullptr;
  };
  // The design-mode forms library, loaded at the first design form.
  struct DesignForms {
    CBinLibrary library;
    IFormCtrl* (*create)() = nullptr;
    void (*destroy)(IFormCtrl*) = nullptr;
  };

  ScriptLanguage* FindLanguage(const char* language);
  void StartApplicationScript(ScriptLanguage& row);
  void ReleaseScripts();

  DialogLibrary* FindDialogLibrary(const char* id);

  IFormCtrl* MakeForm(int runTime);
  void DestroyForm(IFormCtrl* form, int runTime);
  BOOL LoadDesignForms();
  void DownloadForm(HWND parent, const char* path);
  // Runs a form of the form folder as the login's modal dialog; its result, -1 when it cannot run.
  int RunLoginForm(const char* file);

  CMemoryImpl m_xMemory;
  CHarnishImpl m_xHarnish;
  CCipherholdImpl m_xCipher;
  CCompressImpl m_xCompress;
  std::vector<std::unique_ptr<ScriptLanguage>> m_languages;
  std::vector<std::unique_ptr<DialogLibrary>> m_dialogs;
  CArray<IFormCtrl*, IFormCtrl*> m_forms;
  // Which library made each form the application made: non-zero for the run-time one.
  std::map<IFormCtrl*, int> m_formMakers;
  DesignForms m_designForms;
  bool m_bNoDownloadLogged = false;

  static int s_nTick;
};
