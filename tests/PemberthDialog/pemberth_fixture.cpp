/*
 * Loads the dialog library once, sets up the process-wide window and scratch folder, and drives
 * dialogs through real clicks and keys. A test makes a dialog by ID, queues its actions and starts
 * the modal run; the actions then use the helpers here to find controls by ID and operate them.
 * The input helpers pump messages until idle before they return, so the next step sees the
 * finished result. The queue of modal answers is shared by the whole process, so it is emptied
 * before and after each dialog test.
 */
#include "pemberth_fixture.h"

#include <cstdlib>

#include <vector>

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/listbox.h"

namespace pemberth_test {

// The lambda runs on the first call and later calls share its result. The module is not freed
// here, so the entry points stay valid while tests use them.
const Library& Dialogs() {
  static const Library library = [] {
    Library lib;
    lib.module = ::LoadLibrary("PemberthDialog.dll");
    lib.create = reinterpret_cast<PFN_CreateComDialog>(::GetProcAddress(lib.module, "CreateComDialog"));
    lib.destroy = reinterpret_cast<PFN_DestroyComDialog>(::GetProcAddress(lib.module, "DestroyComDialog"));
    return lib;
  }();
  return library;
}

Environment::Environment() {
  // mkdtemp replaces the six X's in the string's own buffer, which is why it gets a writable copy.
  // If it fails, scratch stays empty, and the destructor then removes nothing.
  std::string pattern = (std::filesystem::temp_directory_path() / "pemberth-XXXXXX").string();
  if (mkdtemp(pattern.data())) scratch = pattern;
  mainWindow.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  app.m_pMainWnd = &mainWindow;
}

Environment::~Environment() {
  // With an error code remove_all reports failure through it, so a file that cannot be removed
  // raises no filesystem error from a destructor at program end.
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

Environment& Env() {
  static Environment environment;
  return environment;
}

void DialogTest::SetUp() {
  Env();
  ASSERT_NE(Dialogs().create, nullptr) << "PemberthDialog's entry points are missing";
  // Drops answers and message texts left by an earlier test, which would otherwise be counted as
  // this one's.
  orvex::test::ClearAnswers();
  orvex::test::TakeMessageBoxTexts();
}

void DialogTest::TearDown() {
  // The dialog goes back under the ID it was made with, because the library ignores a destroy
  // under an unknown one.
  if (m_pDialog) Dialogs().destroy(m_id.c_str(), m_pDialog);
  m_pDialog = nullptr;
  // An answer still queued means that a dialog or message box the test expected did not open. The
  // queue is then cleared so the next test is not affected.
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "an answer was left unused";
  orvex::test::ClearAnswers();
}

IComDialog* DialogTest::Make(const char* id) {
  // The ID is kept for TearDown. There is room for one dialog per test: a second call would
  // overwrite the pointer that TearDown hands back.
  m_id = id;
  m_pDialog = Dialogs().create(id, nullptr);
  EXPECT_NE(m_pDialog, nullptr) << id;
  return m_pDialog;
}

CString TextOf(HWND hwnd) {
  char buffer[512] = {};
  ::GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

void ClickItem(HWND dialog, int id) {
  const HWND item = ::GetDlgItem(dialog, id);
  RECT rect{};
  ::GetClientRect(item, &rect);
  // A client rectangle starts at 0,0, so right and bottom are its width and height, and half of
  // each is the centre.
  orvex::display::Click(item, rect.right / 2, rect.bottom / 2);
  orvex::display::PumpUntilIdle();
}

void TypeInto(HWND dialog, int id, const char* text) {
  const HWND edit = ::GetDlgItem(dialog, id);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  orvex::display::KeyPress(VK_DELETE);
  // Empty text stops after the deletion, which leaves the edit empty.
  if (*text) orvex::display::Text(text);
  orvex::display::PumpUntilIdle();
}

std::string Capture(HWND hwnd, const char* name) {
  // ORVEX_TEST_SHOTS keeps the pictures for a look; otherwise they go with the scratch folder.
  const char* keep = std::getenv("ORVEX_TEST_SHOTS");
  const std::filesystem::path folder = keep ? std::filesystem::path(keep) : Env().scratch;
  const std::string path = (folder / (std::string(name) + ".png")).string();
  orvex::display::CapturePng(hwnd, path.c_str());
  return path;
}

void ExpectLabelsOnFace(HWND dialog) {
  const auto picture = orvex::display::Capture(dialog, true);
  ASSERT_TRUE(picture);
  // The top-left corner of the client area, where no control of these dialogs lies.
  const COLORREF face = picture->GetPixel(1, 1);
  std::vector<HWND> children;
  ::EnumChildWindows(
      dialog, [](HWND child, LPARAM list) -> BOOL {
        // The vector travels through the LPARAM. Returning TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    char kind[64] = {};
    ::GetClassName(child, kind, sizeof kind);
    const UINT style = static_cast<UINT>(::GetWindowLongPtr(child, GWL_STYLE));
    const UINT button = style & BS_TYPEMASK;
    // The plain text styles SS_LEFT, SS_CENTER and SS_RIGHT are 0 to 2; frames and pictures have
    // higher values and are left out.
    const bool label = CString(kind).CompareNoCase("Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
    const bool check = CString(kind).CompareNoCase("Button") == 0 &&
                       (button == BS_AUTOCHECKBOX || button == BS_CHECKBOX || button == BS_AUTORADIOBUTTON ||
                        button == BS_RADIOBUTTON);
    // EnumChildWindows also reports windows nested inside other controls, so only direct children
    // of the dialog are kept. Hidden ones are skipped because the picture does not show them.
    if (!(label || check) || !::IsWindowVisible(child) || ::GetParent(child) != dialog) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // Past the end of the text, inside the control.
    EXPECT_EQ(picture->GetPixel(r.right - 2, r.top + 1), face) << TextOf(dialog).str() << ": \"" << TextOf(child).str() << "\"";
  }
}

}  // namespace pemberth_test

namespace pemberth_test {

void ClickListRow(HWND dialog, int listId, int row) {
  const HWND list = ::GetDlgItem(dialog, listId);
  RECT rect{}, client{};
  ::GetClientRect(list, &client);
  ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  // Scrolling moves the row, so its rectangle is asked for again before the click. A row already
  // in full view is clicked where it is.
  if (rect.bottom > client.bottom || rect.top < 0) {  // scrolled into view first, as the user would
    ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    orvex::display::PumpUntilIdle();
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  }
  orvex::display::Click(list, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  orvex::display::PumpUntilIdle();
}

}  // namespace pemberth_test
