#include "support/FakeComDialog.h"

namespace {
const char kFormDialog[] = "Thessal.FormDialog.1";
const char kLinkForm[] = "Thessal.LinkFormDlg.1";
const char kPrompt[] = "Thessal.PromptDialog.1";
const char kListBox[] = "Pemberth.ListBoxSelDlg.1";
}  // namespace

long FakeComDialog::Long(const char* name) const {
  auto it = m_longs.find(name);
  return it == m_longs.end() ? 0 : it->second;
}

CString FakeComDialog::String(const char* name) const {
  auto it = m_strings.find(name);
  return it == m_strings.end() ? CString() : it->second;
}

void* FakeComDialog::Ptr(const char* name) const {
  auto it = m_ptrs.find(name);
  return it == m_ptrs.end() ? nullptr : it->second;
}

int FakeComDialog::Exit(int code, const char* text, void* data) {
  m_strResult = text ? text : "";
  m_pRetData = data;
  m_nExitCode = code;
  return 1;
}

int FakeComDialog::DoModalDlg() {
  ++m_nRuns;
  return m_handler ? m_handler(*this) : 2;
}

int FakeComDialog::SetValueLong(const char* name, long value) {
  m_longs[name] = value;
  return 1;
}

int FakeComDialog::GetValueLong(const char* name, long& value) {
  auto it = m_longResults.find(name);
  value = it != m_longResults.end() ? it->second : Long(name);
  return 1;
}

int FakeComDialog::SetValueString(const char* name, const char* value) {
  if (Is(kPrompt)) {
    if (CString(name) == "OLDVALUE") m_strResult = value;
    else m_strings["LAVEL"] = value;
    return 1;
  }
  m_strings[name] = value ? value : "";
  return 1;
}

int FakeComDialog::GetValueString(const char* name, CString& value) {
  if (Is(kListBox) || Is(kPrompt) || Is(kFormDialog)) {
    value = m_strResult;
    return 1;
  }
  value = String(name);
  return 1;
}

int FakeComDialog::SetValuePtr(const char* name, void* value) {
  const bool list = Is(kListBox) || (Is(kLinkForm) && CString(name) == "Array");
  if (list && value) {
    m_entries.Copy(*static_cast<CStringArray*>(value));
    return 1;
  }
  m_ptrs[name] = value;
  return 1;
}

int FakeComDialog::GetValuePtr(const char* name, void*& value) {
  value = Is(kLinkForm) ? static_cast<void*>(&m_entries) : Ptr(name);
  return 1;
}
