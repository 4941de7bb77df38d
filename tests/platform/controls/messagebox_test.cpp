// Message boxes: answered through the queue, driven on screen by queued actions, and never
// waiting on a headless display.
#include <gtest/gtest.h>

#include "owner_fixture.h"
#include "platform/stdcontrols.h"

using namespace ownertest;
namespace display = orvex::display;

class MessageBoxes : public OwnerTest {};

TEST_F(MessageBoxes, QueuedAnswersAreReturnedAndQuestionsRecorded) {
  struct Case {
    UINT type;
    const char* answer;
    int expected;
    const char* buttons;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "IDNO", IDNO, "Yes|No"},
      {MB_OKCANCEL, "cancel", IDCANCEL, "OK|Cancel"},
      {MB_YESNOCANCEL, "yes", IDYES, "Yes|No|Cancel"},
      {MB_RETRYCANCEL, "4", IDRETRY, "Retry|Cancel"},
      {MB_ABORTRETRYIGNORE, "IDIGNORE", IDIGNORE, "Abort|Retry|Ignore"},
      {MB_OK, "not a button", IDOK, "OK"},  // a nonsense answer falls back to the default button
  };
  for (const Case& c : cases) {
    orvex::test::PushAnswer(c.answer);
    EXPECT_EQ(MessageBox(m_owner, "Invalid date. please check it", "Check", c.type), c.expected) << c.answer;
  }
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), std::size(cases));
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].kind, "MessageBox");
    EXPECT_EQ(asked[i].caption, "Check");
    EXPECT_EQ(asked[i].text, "Invalid date. please check it");
    EXPECT_EQ(asked[i].choices, cases[i].buttons);
    EXPECT_EQ(asked[i].answer, cases[i].answer);
  }
  orvex::test::PushMessageBoxAnswer(IDNO);  // the older call feeds the same queue
  EXPECT_EQ(AfxMessageBox("Select Index First!", MB_YESNO), IDNO);
}

TEST_F(MessageBoxes, BoxOnScreenTakesKeysAndDisablesItsOwner) {
  HWND seen = nullptr;
  orvex::test::PushAnswer([&](HWND box) {
    seen = box;
    EXPECT_FALSE(IsWindowEnabled(m_owner));
    char caption[64];
    GetWindowText(box, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Save");
    EXPECT_TRUE(GetWindowLongPtr(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_TRUE(GetDlgItem(box, IDYES));
    ASSERT_TRUE(GetDlgItem(box, IDNO));
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDNO));  // MB_DEFBUTTON2
    display::KeyPress(VK_ESCAPE);                  // no Cancel button: nothing happens
    display::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(box));
    display::KeyPress(VK_LEFT);  // the buttons are one group: the arrow moves to Yes
    display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(m_owner, "Save changes?", "Save", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST), IDYES);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_TRUE(IsWindowEnabled(m_owner));

  // The only button of an OK box also answers Escape; Cancel does on an OK/Cancel box.
  orvex::test::PushAnswer([](HWND) { display::KeyPress(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(m_owner, "No Data to save", nullptr, MB_OK | MB_ICONINFORMATION), IDOK);
  orvex::test::PushAnswer([](HWND box) {
    RECT r;
    GetWindowRect(GetDlgItem(box, IDCANCEL), &r);
    display::MouseButtonScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, true);
    display::MouseButtonScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, false);
  });
  EXPECT_EQ(MessageBox(m_owner, "Retry the request?", "Net", MB_OKCANCEL | MB_ICONERROR), IDCANCEL);
}

// A box without a caption of its own shows its owner's, also when raised by a control inside it.
TEST_F(MessageBoxes, ABoxWithoutACaptionTakesItsOwnersCaption) {
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, m_owner, nullptr, nullptr, nullptr);
  HWND nameless = CreateWindowEx(0, OwnerClass(), "", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 120, 120, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
  struct Case {
    HWND owner;
    const char* caption;
    const char* shown;
  } const cases[] = {
      {m_owner, "", "owner"},     {m_owner, nullptr, "owner"}, {edit, "", "owner"},
      {m_owner, "Period", "Period"}, {nameless, "", "Error"},
  };
  for (const Case& c : cases) {
    CString shown;
    orvex::test::PushAnswer([&](HWND box) {
      char text[64] = {};
      GetWindowText(box, text, sizeof(text));
      shown = text;
      display::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(c.owner, "The period must be from 1 to 9999.", c.caption, MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(shown, c.shown) << (c.caption ? c.caption : "(null)");
  }
  DestroyWindow(nameless);
}

TEST_F(MessageBoxes, NothingQueuedOnAHeadlessDisplayTakesTheDefaultAtOnce) {
  EXPECT_EQ(MessageBox(m_owner, "Bindable Item required count is 3", "Properties Page", MB_YESNO | MB_DEFBUTTON2), IDNO);
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].answer, "");
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
}
