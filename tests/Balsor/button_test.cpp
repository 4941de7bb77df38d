// The push button: OnClick from the mouse and Enter reaching a Python handler, the access right
// on the form's screen code (and Enable never overriding a denied right), its look, and its
// image from the image folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Memory/MemoryImpl.h"
#include "StdButtonCtrl.h"
#include "button_fixture.h"
#include "support/LogCapture.h"

namespace {

using button_test::ClickCenter;
using button_test::Clicks;
using button_test::FormTest;
using button_test::Pump;
using button_test::RedTextPlace;

const char kButton[] = "Standard.ButtonCtrl.1";

// Runs on a run-time form, since FormTest defaults to runTime = true, so access rights and Show
// take effect here.
class ButtonTest : public FormTest {
 protected:
  // The attributes are pasted into the element as they are, so they must already be valid XML. The
  // name is what scripts and OnClick handlers use, so a second button in the same test needs
  // another one. Place returns null when any step fails, hence the ASSERT_NE after each call.
  CStdButtonCtrl* Button(const std::string& attributes = "", const char* name = "Button1") {
    return Place<CStdButtonCtrl>(kButton, name,
                                 "<Button Left=\"20\" Top=\"20\" Width=\"120\" Height=\"30\" " + attributes + " />");
  }
};

// The handler's count lives in Tooltip and is not reset between steps, so the expected totals add
// up: 1 after the click, 2 after Enter, 4 after the quick pair.
TEST_F(ButtonTest, ClicksEnterAndDoubleClicksReachThePythonHandler) {
  ASSERT_TRUE(host.RunScript(button_test::ClickCounter("Button1").c_str()));
  CStdButtonCtrl* button = Button("Text=\"OK\"");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(::IsWindowVisible(button->GetHwnd()));

  ClickCenter(button);
  EXPECT_EQ(Clicks(*button), 1);

  ::SetFocus(button->GetHwnd());
  // KeyPress names no window. The key goes to whatever has the focus, so the button must be
  // focused first.
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks(*button), 2);

  // A quick second click counts as a click of its own.
  CRect r;
  ::GetClientRect(button->GetHwnd(), &r);
  // Both clicks are injected before a single Pump. ClickCenter would pump in between, and the
  // second press could no longer arrive as part of a double click.
  orvex::display::Click(button->GetHwnd(), r.Width() / 2, r.Height() / 2);
  orvex::display::Click(button->GetHwnd(), r.Width() / 2, r.Height() / 2);
  Pump();
  // 2 before plus 2 now. A total of 3 would mean the second press of the pair was lost.
  EXPECT_EQ(Clicks(*button), 4);
}

TEST_F(ButtonTest, AccessRightIsAskedOfTheMenuManagerForTheScreenCode) {
  host.form.SetTrCode("1001");
  ASSERT_TRUE(host.RunScript(button_test::ClickCounter("Button1").c_str()));
  // AcessRight 1 is the second right of the list: the menu manager is asked for right 2.
  application.menu.Grant(1, "1001");
  // Two near misses are now held: right 1 on the form's own code and right 2 on another code.
  // Asking for the unshifted number, or ignoring the screen code, would enable the button.
  application.menu.Grant(2, "9999");
  CStdButtonCtrl* button = Button("AcessRight=\"1\"");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(button->GetHwnd()));
  ClickCenter(button);
  EXPECT_EQ(Clicks(*button), 0) << "a denied button takes no clicks";

  application.menu.Grant(2, "1001");
  // Grant only adds to the fake's list and tells the button nothing. Assigning the property again,
  // even with the same value, is what makes the button ask anew.
  SetProp(*button, "AcessRight", "1");
  EXPECT_TRUE(::IsWindowEnabled(button->GetHwnd()));
  ClickCenter(button);
  // 1 and not 2: the click made while the button was denied was not kept for later.
  EXPECT_EQ(Clicks(*button), 1);

  SetProp(*button, "AcessRight", "3");  // right 4: not held
  EXPECT_FALSE(::IsWindowEnabled(button->GetHwnd()));
  SetProp(*button, "AcessRight", "0");  // no right asked: Enable alone decides
  EXPECT_TRUE(::IsWindowEnabled(button->GetHwnd()));
}

TEST_F(ButtonTest, EnableNeverHandsOutADeniedButton) {
  host.form.SetTrCode("1001");
  // AcessRight 2 asks for right 3, which is granted only further down.
  CStdButtonCtrl* button = Button("AcessRight=\"2\"");
  ASSERT_NE(button, nullptr);
  ASSERT_FALSE(::IsWindowEnabled(button->GetHwnd()));

  ASSERT_TRUE(host.RunScript("Button1.Enable = 1\n"));
  EXPECT_FALSE(::IsWindowEnabled(button->GetHwnd())) << "a script re-enabled a denied button";
  // The property keeps what the script wrote although the window stays disabled. Enable and the
  // window's state are therefore two things, and each needs its own check.
  EXPECT_EQ(GetProp(*button, "Enable"), "1");

  // Held, the right still leaves a button the script turned off disabled.
  application.menu.Grant(3, "1001");
  // The window is enabled only when the right is held and Enable is 1. AcessRight is not assigned
  // again after the grant, so the assignments to Enable must themselves take the new right into
  // account.
  ASSERT_TRUE(host.RunScript("Button1.Enable = 0\n"));
  EXPECT_FALSE(::IsWindowEnabled(button->GetHwnd()));
  ASSERT_TRUE(host.RunScript("Button1.Enable = 1\n"));
  EXPECT_TRUE(::IsWindowEnabled(button->GetHwnd()));

  // Without an application nobody can tell what the user may do: the button stays unusable.
  host.form.SetApplication(nullptr);
  LogCapture log;
  // The fake menu still holds right 3, but without an application the form has no way to reach it.
  // The log capture has to exist before this assignment, which is what causes the message.
  SetProp(*button, "AcessRight", "2");
  EXPECT_FALSE(::IsWindowEnabled(button->GetHwnd()));
  EXPECT_TRUE(log.Contains("no menu manager"));
  host.form.SetApplication(&application);
}

TEST(ButtonRights, ChoicesComeFromTheConfigurationOrTheDefaultList) {
  // The setting is shared by the whole process. Clearing it first keeps the result independent of
  // earlier tests, and clearing it at the end does the same for later ones.
  CMemoryImpl::SetValue("AccessRight", "Type", "");
  EXPECT_EQ(CStdButtonCtrl::RightChoices(), "Open\nInquiry\nReplace\nDelete\nExcute\nConfirm");
  CMemoryImpl::SetValue("AccessRight", "Type", "Buy,Sell");
  // The configured list is separated by commas, the returned one by line feeds.
  EXPECT_EQ(CStdButtonCtrl::RightChoices(), "Buy\nSell");
  CMemoryImpl::SetValue("AccessRight", "Type", "");
}

class DesignButtonTest : public FormTest {
 protected:
  DesignButtonTest() : FormTest(false) {}
};

// Right 2 is not granted, which at run time disables a button with this same AcessRight. In design
// mode neither that nor Show="0" may have an effect.
TEST_F(DesignButtonTest, TheDesignerShowsHiddenButtonsAndAppliesNoRight) {
  host.form.SetTrCode("1001");
  CStdButtonCtrl* button = Place<CStdButtonCtrl>(kButton, "Button1",
                                                 "<Button Width=\"80\" Height=\"24\" Show=\"0\" AcessRight=\"1\" />");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(::IsWindowVisible(button->GetHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(button->GetHwnd()));
}

TEST_F(ButtonTest, TextFollowsAlignAndTurnsGreyWhenDisabled) {
  CStdButtonCtrl* button = Button("Text=\"Order\" ForeColor=\"#FF0000\"");
  ASSERT_NE(button, nullptr);
  struct Case {
    const char* align;
    int place;
  };
  // RedTextPlace compares the middle of the text with thirds of the width: at 120 pixels, below 40
  // is left, 40 to 79 is middle, and from 80 on is right. Align 5 is outside the known values and
  // has to fall back to left.
  const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"5", 0}};
  for (const Case& c : cases) {
    SetProp(*button, "Align", c.align);
    EXPECT_EQ(RedTextPlace(button->GetHwnd()), c.place) << "Align " << c.align;
  }
  SetProp(*button, "Enable", "0");
  // Grey has equal red, green and blue parts, so it cannot pass IsReddish, and -1 means no red
  // text was found.
  EXPECT_EQ(RedTextPlace(button->GetHwnd()), -1) << "a disabled button drew its text in ForeColor";
}

TEST_F(ButtonTest, HoverFollowsTheMouse) {
  CStdButtonCtrl* button = Button();
  ASSERT_NE(button, nullptr);
  orvex::display::MouseMove(button->GetHwnd(), 10, 10);
  Pump();
  EXPECT_TRUE(button->IsHover());
  // This point of the pane is outside the button, which covers 20 to 140 across and 20 to 50 down.
  orvex::display::MouseMove(pane.m_hWnd, 300, 250);
  Pump();
  EXPECT_FALSE(button->IsHover());
}

TEST_F(ButtonTest, ImagesAreReadFromTheImageFolderOnly) {
  namespace fs = std::filesystem;
  const fs::path images = fs::temp_directory_path() / "balsor-button-images";
  fs::create_directories(images / "sub");
  // Captures of the pane serve as real PNG files. Since outside.png exists and is a valid image, a
  // failure to load it can only come from where it lies.
  ASSERT_TRUE(orvex::display::CapturePng(pane.m_hWnd, (images / "sub" / "face.png").string().c_str(), true));
  ASSERT_TRUE(orvex::display::CapturePng(pane.m_hWnd, (images.parent_path() / "outside.png").string().c_str(), true));
  CMemoryImpl::SetValue("Directory", "Image", images.string().c_str());

  CStdButtonCtrl* button = Button();
  ASSERT_NE(button, nullptr);
  struct Case {
    const char* file;
    bool loaded;
  };
  // The good file comes first, so the failing rows also show that the earlier image is dropped.
  // The last path enters sub and climbs twice, ending at the existing outside.png beside the image
  // folder.
  const Case cases[] = {{"sub\\face.png", true}, {"missing.png", false}, {"..\\outside.png", false},
                        {"sub/../../outside.png", false}};
  for (const Case& c : cases) {
    SetProp(*button, "ImageFile", c.file);
    EXPECT_EQ(!button->GetImage().IsEmpty(), c.loaded) << c.file;
  }
  // The overloads taking an error code do not throw, so a failed clean-up does not fail the test.
  std::error_code ec;
  fs::remove_all(images, ec);
  fs::remove(images.parent_path() / "outside.png", ec);
}

}  // namespace
