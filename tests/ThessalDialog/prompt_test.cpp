// The prompt dialog: "OLDVALUE" is what the edit starts with, the typed text comes back.
#include "platform/edit.h"
#include "thessal_fixture.h"

using namespace thessal_test;

namespace {

class PromptTest : public DialogTest {
 protected:
  // Each test gets a fresh dialog, not yet shown, so values can be set before the modal run
  // starts.
  void SetUp() override {
    DialogTest::SetUp();
    m_pDialog = Make("Thessal.PromptDialog.1");
    ASSERT_NE(m_pDialog, nullptr);
  }
  void TearDown() override {
    Free("Thessal.PromptDialog.1", m_pDialog);
    DialogTest::TearDown();
  }
  // The starting text is a marker: if the dialog returned 1 without writing a value, the
  // comparison would show "unset".
  CString Result() {
    CString text = "unset";
    EXPECT_EQ(m_pDialog->GetValueString("", text), 1);
    return text;
  }
  IComDialog* m_pDialog = nullptr;
};

TEST_F(PromptTest, OkWithoutTypingGivesTheOldValue) {
  EXPECT_EQ(m_pDialog->SetValueString("OLDVALUE", "abc"), 1);
  EXPECT_EQ(m_pDialog->SetValueString("LAVEL", "Name"), 1);
  CString label, edit;
  // The action has to be queued before DoModalDlg, which runs it. Return is pressed with no
  // typing, so the edit still holds the old value when the dialog closes.
  OnceShown([&](HWND dialog) {
    label = TextOf(::GetDlgItem(dialog, 5001));
    edit = TextOf(::GetDlgItem(dialog, 5000));
    orvex::display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(label, "Name");
  EXPECT_EQ(edit, "abc");
  EXPECT_EQ(Result(), "abc");
}

TEST_F(PromptTest, TypedTextComesBackOnOkAndNotOnCancel) {
  m_pDialog->SetValueString("OLDVALUE", "abc");
  OnceShown([](HWND dialog) {
    const HWND edit = ::GetDlgItem(dialog, 5000);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    // The whole old text was selected just before, so typing replaces "abc" and does not add to
    // it. Pumping delivers the characters before Return ends the dialog.
    orvex::display::Text("typed");
    orvex::display::PumpUntilIdle();
    orvex::display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(Result(), "typed");

  // TearDown frees only m_pDialog, so this second dialog is freed at the end of the test.
  IComDialog* second = Make("Thessal.PromptDialog.1");
  second->SetValueString("OLDVALUE", "keep");
  OnceShown([](HWND dialog) {
    ::SetFocus(::GetDlgItem(dialog, 5000));
    orvex::display::Text("xyz");
    orvex::display::PumpUntilIdle();
    // Escape comes after "xyz" has reached the edit, so getting "keep" back shows that cancelling
    // drops typed text.
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(second->DoModalDlg(), IDCANCEL);
  CString text;
  second->GetValueString("", text);
  EXPECT_EQ(text, "keep");
  Free("Thessal.PromptDialog.1", second);
}

}  // namespace
