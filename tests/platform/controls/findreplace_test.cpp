// The find and replace dialogs, worked as a user works them: typed text and ticked options reach
// the owner with the button pressed; closing tells the owner last; the wrapper finds itself again
// from a notification and goes away with its window.
#include <cstring>

#include "owner_fixture.h"
#include "platform/dialogtemplate.h"
#include "platform/findreplace.h"
#include "platform/stdcontrols.h"

using namespace ownertest;
namespace display = orvex::display;

namespace {

// Holds one FINDREPLACE over two 16-byte buffers that the tests own. The dialog writes typed text
// into those buffers and its notifications point back at m_fr, so all three are members that last
// as long as the test, not locals of a helper.
class FindReplace : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    m_fr.lStructSize = sizeof(m_fr);
    m_fr.hwndOwner = m_owner;
    m_fr.lpstrFindWhat = m_what;
    m_fr.wFindWhatLen = sizeof(m_what);
    m_fr.lpstrReplaceWith = m_with;
    m_fr.wReplaceWithLen = sizeof(m_with);
    m_fr.Flags = FR_DOWN;
  }
  // ASSERT_NE returns from this helper only, so a missing control is recorded as a failure while
  // the calling test runs on. The client rectangle starts at 0,0, so half of right and bottom is
  // the middle of the control.
  void ClickItem(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr);
    RECT r;
    GetClientRect(item, &r);
    display::Click(item, r.right / 2, r.bottom / 2);
    display::PumpUntilIdle();
  }
  // The click comes first to put the focus in the field, because Text is given no window to type
  // into.
  void TypeInto(HWND dialog, int id, const char* text) {
    ClickItem(dialog, id);
    display::Text(text);
    display::PumpUntilIdle();
  }
  // Keys go through the dialog manager first, as a program's message loop does for its modeless
  // dialogs.
  static void Press(HWND dialog, unsigned vk) {
    display::KeyPress(vk);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message handled here may destroy the dialog, as Escape does, so the window is checked
      // again for each message before it is handed to the dialog manager.
      if (IsWindow(dialog) && IsDialogMessage(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The flags of each notification the owner got, oldest first.
  std::vector<DWORD> Told() {
    std::vector<DWORD> told;
    for (const Seen& s : Messages(RegisterWindowMessage(FINDMSGSTRING))) {
      // The owner must get the address of the caller's own structure, not of a copy.
      EXPECT_EQ(s.lp, reinterpret_cast<LPARAM>(&m_fr));
      // Flags are read now, not when the message was sent, so two notifications collected in one
      // call would both show the latest value. The tests therefore call Told after each button.
      told.push_back(reinterpret_cast<FINDREPLACE*>(s.lp)->Flags);
    }
    // Emptying the log makes the next call report only what came after this one. Comparing with a
    // one-element vector thus also proves that the button sent a single notification.
    Log().clear();
    return told;
  }

  FINDREPLACE m_fr{};
  char m_what[16] = "";
  char m_with[16] = "";
};

}  // namespace

TEST_F(FindReplace, FindSendsTheTypedTextWithTheOptionsAndTheButtonPressed) {
  HWND dialog = FindText(&m_fr);
  ASSERT_NE(dialog, nullptr);
  display::PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(GetDlgItem(dialog, psh1), nullptr) << "the find dialog has no replace buttons";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "nothing to find yet";
  EXPECT_EQ(IsDlgButtonChecked(dialog, rad2), static_cast<UINT>(BST_CHECKED));

  TypeInto(dialog, edt1, "Lot 7");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  ClickItem(dialog, chx2);
  ClickItem(dialog, IDOK);
  EXPECT_STREQ(m_what, "Lot 7");
  // FR_DOWN is still there from SetUp, and the tick in chx2 adds FR_MATCHCASE.
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_FINDNEXT | FR_MATCHCASE | FR_DOWN});

  // Choosing rad1 takes FR_DOWN away and chx1 adds FR_WHOLEWORD, while the earlier FR_MATCHCASE
  // stays.
  ClickItem(dialog, rad1);
  ClickItem(dialog, chx1);
  Press(dialog, VK_RETURN);  // Enter presses Find Next wherever the focus is
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_FINDNEXT | FR_MATCHCASE | FR_WHOLEWORD});

  ClickItem(dialog, IDCANCEL);
  // The options survive into the closing notification, but FR_FINDNEXT from the last press must be
  // gone.
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_DIALOGTERM | FR_MATCHCASE | FR_WHOLEWORD});
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(FindReplace, ReplaceSendsBothTextsCutToTheirBuffersAtACharacterBoundary) {
  std::strcpy(m_what, "old");
  HWND dialog = ReplaceText(&m_fr);
  ASSERT_NE(dialog, nullptr);
  display::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, edt1));
  CString shown;
  CWnd::FromHandle(GetDlgItem(dialog, edt1))->GetWindowText(shown);
  EXPECT_EQ(shown, "old") << "the dialog starts with the caller's text";
  // Fifteen bytes fit; the sixth Korean syllable would be cut in two and is left out.
  TypeInto(dialog, edt2, "가나다라마바");
  ClickItem(dialog, psh1);
  // At three bytes a syllable, five syllables take 15 bytes and the terminator takes the last of
  // the 16.
  EXPECT_STREQ(m_with, "가나다라마");
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_REPLACE | FR_DOWN});
  ClickItem(dialog, psh2);
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_REPLACEALL | FR_DOWN});
  SendMessage(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(Told(), std::vector<DWORD>{FR_DIALOGTERM | FR_DOWN});
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(FindReplace, UnusableRequestsOpenNothingAndHiddenOptionsStayHidden) {
  // Each bad request is a changed copy, which keeps m_fr valid for the dialog opened below.
  FINDREPLACE bad = m_fr;
  bad.wFindWhatLen = 0;
  EXPECT_EQ(FindText(&bad), nullptr);
  bad = m_fr;
  bad.hwndOwner = nullptr;
  EXPECT_EQ(ReplaceText(&bad), nullptr);
  EXPECT_EQ(FindText(nullptr), nullptr);

  m_fr.Flags = FR_HIDEUPDOWN | FR_NOMATCHCASE;
  HWND dialog = FindText(&m_fr);
  ASSERT_NE(dialog, nullptr);
  // The two flags act differently: FR_HIDEUPDOWN makes the direction button invisible, while
  // FR_NOMATCHCASE only disables its box.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, rad1)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, chx2)));
  DestroyWindow(dialog);
}

TEST_F(FindReplace, TheWrapperIsFoundFromItsNotificationsAndDeletesItselfWithItsWindow) {
  // Allocated with new and never deleted here, because the wrapper deletes itself when its window
  // goes. The pointer must not be followed after the Escape below.
  auto* dialog = new CFindReplaceDialog;
  ASSERT_TRUE(dialog->Create(FALSE, "a", "b", FR_DOWN | FR_MATCHCASE, CWnd::FromHandle(m_owner)));
  HWND hwnd = dialog->m_hWnd;
  CFindReplaceDialog* told = nullptr;
  bool terminating = false;
  CString found, replacement;
  Answer() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg != RegisterWindowMessage(FINDMSGSTRING)) return false;
    told = CFindReplaceDialog::GetNotifier(lp);
    // The answer is stored as a plain bool while the wrapper still exists, since it cannot be
    // asked once the window is gone.
    terminating = told && told->IsTerminating();
    if (told) found = told->GetFindString(), replacement = told->GetReplaceString();
    return true;
  };
  ClickItem(hwnd, psh2);
  EXPECT_EQ(told, dialog);
  // Replace All leaves the dialog open, so the wrapper can still be queried directly.
  EXPECT_TRUE(dialog->ReplaceAll());
  EXPECT_TRUE(dialog->MatchCase());
  EXPECT_TRUE(dialog->SearchDown());
  EXPECT_EQ(found, "a");
  EXPECT_EQ(replacement, "b");
  EXPECT_EQ(CFindReplaceDialog::GetNotifier(0), nullptr);
  Press(hwnd, VK_ESCAPE);
  EXPECT_TRUE(terminating) << "Escape closes the dialog and says so first";
  EXPECT_FALSE(IsWindow(hwnd));
}
