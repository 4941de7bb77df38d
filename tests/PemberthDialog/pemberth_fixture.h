// What the designer dialog tests share: the library loaded by its file name as the application
// loads it, a program object with a main window, scratch folders removed as the program ends,
// and a fixture whose dialogs run for real with the modal answer queue playing the user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "api/ComDialog.h"
#include "platform/display.h"
#include "platform/dynlib.h"
#include "platform/mfc.h"
#include "platform/messagebox.h"
#include "platform/static.h"

namespace pemberth_test {

// The library as the application sees it: its two entry points, bound by name.
struct Library {
  HMODULE module = nullptr;
  PFN_CreateComDialog create = nullptr;
  PFN_DestroyComDialog destroy = nullptr;
};
const Library& Dialogs();

// The process-wide setting: a program object with a main window and a scratch folder.
struct Environment {
  CWinApp app{"test_PemberthDialog"};
  CWnd mainWindow;
  std::filesystem::path scratch;
  Environment();
  ~Environment();
};
Environment& Env();

// Runs the queued messages as the program's own loop does: keys are offered to the windows first.
inline void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Runs `drive` with the dialog window once the modal run is idle.
inline void OnceShown(std::function<void(HWND)> drive) {
  orvex::test::PushAnswer(orvex::ModalAction(std::move(drive)));
}

// A dialog made through the library's entry point and handed back to it at the end of the test.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The dialog of `id`; the test fails when the library does not make it.
  IComDialog* Make(const char* id);

  IComDialog* m_pDialog = nullptr;

 private:
  std::string m_id;
};

CString TextOf(HWND hwnd);
// Clicks the centre of a dialog's child control.
void ClickItem(HWND dialog, int id);
// Replaces an edit's text as the user would: focus, select all, type.
void TypeInto(HWND dialog, int id, const char* text);
// The window as a PNG under the scratch folder; the path.
std::string Capture(HWND hwnd, const char* name);
// Every label, check box and radio button of the dialog shows the dialog's face beside its
// text, not a box of another colour.
void ExpectLabelsOnFace(HWND dialog);

}  // namespace pemberth_test

namespace pemberth_test {
// Clicks row `row` of a list box of the dialog.
void ClickListRow(HWND dialog, int listId, int row);
}  // namespace pemberth_test
