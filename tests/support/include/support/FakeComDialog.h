// FakeComDialog: the run-time and designer dialogs as their callers see them (named values in,
// a modal run, named results out), without a window. The test plays the user: the handler the
// test registers for the dialog's ID gets the dialog when it runs modally, reads what the
// caller handed in, sets what the user typed or chose, and answers the dialog result (1 for
// OK). Without a handler the dialog is cancelled (2).
//
// Named values follow the dialogs' own rules: the list selection dialog takes its entries
// from a string array under any name and answers the chosen text under any name; the prompt
// takes "OLDVALUE" as its starting text and any other text as its label; the form dialog
// answers its return text under any name; the link-form dialog copies "Array" in and hands its
// edited list out under any name.
#pragma once

#include <functional>
#include <map>

#include "api/ComDialog.h"
#include "platform/array.h"
#include "platform/cstring.h"

class FakeComDialog : public IComDialog {
 public:
  using Handler = std::function<int(FakeComDialog& dialog)>;

  FakeComDialog(const char* id, Handler handler) : m_id(id), m_handler(std::move(handler)) {}
  virtual ~FakeComDialog() = default;

  const CString& GetId() const { return m_id; }
  // What the caller handed in.
  long Long(const char* name) const;
  CString String(const char* name) const;
  void* Ptr(const char* name) const;
  // The list dialog's entries and the link dialog's list.
  CStringArray m_entries;
  // The user's side: the text chosen or typed (list, prompt), the return text (form dialog),
  // and the numbers read back (grid configuration) are set by the handler.
  CString m_strResult;
  std::map<CString, long> m_longResults;
  int m_nRuns = 0;

  int Create(CWnd*) override { return 0; }
  void Destroy() override {}
  int Init(void*) override { return 0; }
  int Exit(int code, const char* text, void* data) override;
  int DoModalDlg() override;
  int DoModalessDlg(CWnd*) override { return 0; }
  int GetValueLong(const char* name, long& value) override;
  int SetValueLong(const char* name, long value) override;
  int GetValueString(const char* name, CString& value) override;
  int SetValueString(const char* name, const char* value) override;
  int GetValuePtr(const char* name, void*& value) override;
  int SetValuePtr(const char* name, void* value) override;
  HWND GetHwnd() override { return nullptr; }
  CDialog* AsCDialog() override { return nullptr; }

 private:
  bool Is(const char* id) const { return m_id == id; }

  CString m_id;
  Handler m_handler;
  std::map<CString, long> m_longs;
  std::map<CString, CString> m_strings;
  std::map<CString, void*> m_ptrs;
  void* m_pRetData = nullptr;
  int m_nExitCode = 0;
};
