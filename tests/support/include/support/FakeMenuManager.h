// FakeMenuManager: a menu manager with the items and rights a test gives it, for tests that
// open forms by TR code or check access rights, until the data manager replaces it.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "api/MenuManager.h"

class FakeMenuItem : public IMenuItemData {
 public:
  FakeMenuItem(const char* trCode, const char* title, const char* name, const char* formFile)
      : m_trCode(trCode), m_title(title), m_name(name), m_formFile(formFile) {}
  virtual ~FakeMenuItem() = default;
  CString GetTrCode() override { return m_trCode; }
  CString GetTitle() override { return m_title; }
  CString GetName() override { return m_name; }
  CString GetFormFile() override { return m_formFile; }

 private:
  CString m_trCode, m_title, m_name, m_formFile;
};

class FakeMenuManager : public IMenuManager {
 public:
  virtual ~FakeMenuManager() = default;

  FakeMenuItem* AddItem(const char* trCode, const char* title, const char* name, const char* formFile);
  // The current user holds right number `right` (1-based) on the screen code.
  void Grant(int right, const char* trCode) { m_rights.emplace(right, trCode); }
  // The screen stays in the menu but the current user may not open it: FindItem with flag 1
  // leaves it out.
  void Close(const char* trCode) { m_closed.insert(trCode); }

  IMenuItemData* FindItem(const char* trCode, int flag) override;
  IMenuItemData* FindItemByFile(const char* path) override;
  int HasRight(int right, const char* trCode) override;

 private:
  std::vector<std::unique_ptr<FakeMenuItem>> m_items;
  std::set<std::pair<int, CString>> m_rights;
  std::set<CString> m_closed;
};
