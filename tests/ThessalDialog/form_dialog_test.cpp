// The form dialog: a form opened in it (or handed over open) sized to fit, its Exit text as
// the result, placement, the system-menu hand-over to the main window, and the form closed
// with the dialog.
#include "platform/menu.h"
#include "thessal_fixture.h"

using namespace thessal_test;

namespace {

const char kId[] = "Thessal.FormDialog.1";

class FormDialogTest : public DialogTest {
 protected:
  IComDialog* MakeFor(const char* path) {
    IComDialog* dialog = Make(kId);
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->SetValuePtr("Application", &m_app), 1);
    EXPECT_EQ(dialog->SetValueString("Form", path), 1);
    return dialog;
  }
  TestApplication m_app;
};

TEST_F(FormDialogTest, ShowsTheFormSizedToItAndReturnsItsExitText) {
  IComDialog* dialog = MakeFor("/forms/Order.xml");
  EXPECT_EQ(dialog->SetValueString("Args", "code=005930"), 1);
  EXPECT_EQ(dialog->SetValueString("TrCode", "0101"), 1);
  EXPECT_EQ(dialog->SetValueString("Title", "Order"), 1);
  EXPECT_EQ(dialog->SetValueString("Unknown", "x"), 0);
  CRect client, form;
  CString caption;
  UINT firstSystemCommand = 0;
  OnceShown([&](HWND hwnd) {
    ASSERT_EQ(m_app.m_forms.size(), 1u);
    IFormCtrl* opened = m_app.m_forms[0].get();
    client = ClientRect(hwnd);
    form = WindowRect(opened->GetFormHwnd());
    ::ScreenToClient(hwnd, &form.TopLeft());
    ::ScreenToClient(hwnd, &form.BottomRight());
    caption = TextOf(hwnd);
    firstSystemCommand = ::GetMenuItemID(::GetSystemMenu(hwnd, FALSE), 0);
    ASSERT_EQ(opened->GetFormDlg(), dialog);
    opened->GetFormDlg()->Exit(1, "005930", nullptr);
  });
  EXPECT_EQ(dialog->DoModalDlg(), IDOK);
  CString result;
  EXPECT_EQ(dialog->GetValueString("ReturnValue", result), 1);
  EXPECT_EQ(result, "005930");

  ASSERT_EQ(m_app.m_opened.size(), 1u);
  const OpenCall& call = m_app.m_opened[0];
  EXPECT_EQ(call.path, "/forms/Order.xml");
  EXPECT_EQ(call.runTime, 1);
  EXPECT_EQ(call.argument, "code=005930");
  EXPECT_EQ(call.trCode, "0101");
  EXPECT_EQ(caption, "Order");
  EXPECT_EQ(client.Size(), CSize(300, 200));
  EXPECT_EQ(form, CRect(0, 0, 300, 200)) << "the form fills the client area";
  EXPECT_NE(firstSystemCommand, 21403u) << "only a modeless form dialog offers the hand-over";

  // The dialog takes its form with it.
  IFormCtrl* opened = m_app.m_forms[0].get();
  EXPECT_TRUE(m_app.m_closed.empty());
  Free(kId, dialog);
  EXPECT_EQ(m_app.m_closed, std::vector<IFormCtrl*>{opened});
}

// The client area is the form's size whatever frame the style gives: the login style has a
// thin border and no caption, the default a caption and a dialog frame.
TEST_F(FormDialogTest, ClientAreaMatchesTheFormForEachStyle) {
  struct Case {
    DWORD style;
    bool caption;
  };
  for (const Case& c : {Case{0x80800800, false}, Case{0x80C00880, true}, Case{0x80CF0000, true}}) {
    IComDialog* dialog = MakeFor("Login.xml");
    DWORD style = c.style;
    dialog->SetValuePtr("STYLE", &style);
    style = 0;  // the dialog keeps the value, not the pointer
    CSize client;
    DWORD shown = 0;
    OnceShown([&](HWND hwnd) {
      client = ClientRect(hwnd).Size();
      shown = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
      dialog->Exit(2, "", nullptr);
    });
    EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
    EXPECT_EQ(client, CSize(300, 200)) << std::hex << c.style;
    EXPECT_EQ((shown & WS_CAPTION) == WS_CAPTION, c.caption) << std::hex << c.style;
    Free(kId, dialog);
  }
}

// The sign-in's style: no caption, DS_CENTER. It opens in the middle of the work area at the size
// of its form, and is dragged from any point of the form; a press released on the spot moves
// nothing (the form's controls still get their clicks).
TEST_F(FormDialogTest, CaptionlessDialogOpensCentredAndIsDraggedFromAnyPoint) {
  IComDialog* dialog = MakeFor("Login.xml");
  DWORD style = 0x80800800;
  dialog->SetValuePtr("STYLE", &style);
  namespace display = orvex::display;
  CRect opened, dragged, clicked;
  HWND form = nullptr;
  OnceShown([&](HWND hwnd) {
    opened = WindowRect(hwnd);
    form = m_app.m_forms[0]->GetFormHwnd();
    display::MouseButton(form, 50, 40, 1, true);
  });
  // The press started the move; the window follows the pointer, a step at a time.
  for (int step = 1; step <= 4; ++step)
    orvex::test::PushAnswer(orvex::ModalAction([&](HWND) { display::MouseMove(form, 60, 48); }));
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND) {
    // The form moved with the window: the release lands where the pointer is now, on the form.
    display::MouseButton(form, 50, 40, 1, false);
  }));
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND hwnd) {
    dragged = WindowRect(hwnd);
    display::Click(form, 120, 100);
  }));
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND hwnd) {
    clicked = WindowRect(hwnd);
    dialog->Exit(2, "", nullptr);
  }));
  EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
  RECT work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(opened.CenterPoint().x, (work.left + work.right) / 2) << "centred across";
  EXPECT_NEAR(opened.CenterPoint().y, (work.top + work.bottom) / 2, 1) << "centred down";
  EXPECT_EQ(dragged.TopLeft(), opened.TopLeft() + CSize(40, 32));
  EXPECT_EQ(clicked, dragged);
  Free(kId, dialog);
}

TEST_F(FormDialogTest, WithoutAFormTheDialogShowsEmptyAndGivesEmptyText) {
  for (bool application : {false, true}) {
    IComDialog* dialog = Make(kId);
    if (application) {
      dialog->SetValuePtr("Application", &m_app);
      dialog->SetValueString("Form", "missing.xml");
    }
    bool shown = false;
    OnceShown([&](HWND hwnd) {
      shown = ::IsWindowVisible(hwnd);
      ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog->DoModalDlg(), IDCANCEL);
    EXPECT_TRUE(shown);
    CString result = "unset";
    dialog->GetValueString("ReturnValue", result);
    EXPECT_EQ(result, "");
    Free(kId, dialog);
  }
  EXPECT_EQ(m_app.m_opened.size(), 1u);
  EXPECT_TRUE(m_app.m_closed.empty());
}

// Enter goes nowhere: the form has no default button and must not end the dialog.
TEST_F(FormDialogTest, EnterInTheFormDoesNotEndTheDialog) {
  IComDialog* dialog = MakeFor("Order.xml");
  bool stillOpen = false;
  OnceShown([&](HWND hwnd) {
    ::SetFocus(m_app.m_forms[0]->GetFormHwnd());
    orvex::display::KeyPress(VK_RETURN);
    orvex::display::PumpUntilIdle();
    stillOpen = ::IsWindowVisible(hwnd);
    dialog->Exit(7, "after enter", nullptr);
  });
  EXPECT_EQ(dialog->DoModalDlg(), 7);
  EXPECT_TRUE(stillOpen);
  Free(kId, dialog);
}

TEST_F(FormDialogTest, ModelessDialogOpensAtLeftTopAndOffersTheHandOver) {
  IComDialog* dialog = MakeFor("Order.xml");
  EXPECT_EQ(dialog->SetValueLong("Left", 10), 1);
  EXPECT_EQ(dialog->SetValueLong("Top", 20), 1);
  EXPECT_EQ(dialog->SetValueLong("Width", 5), 0);
  DWORD style = 0x80CF0000;
  dialog->SetValuePtr("STYLE", &style);
  dialog->SetValueString("Title", "Order");
  ASSERT_TRUE(dialog->DoModalessDlg(&Env().mainWindow));
  const HWND hwnd = dialog->GetHwnd();
  EXPECT_EQ(WindowRect(hwnd).TopLeft(), CPoint(10, 20));
  const HMENU system = ::GetSystemMenu(hwnd, FALSE);
  EXPECT_EQ(::GetMenuItemID(system, 0), 21403u);
  char text[64] = {};
  ::GetMenuString(system, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Attach To main");

  // The hand-over: the main window gets the form and the caption, the form stays open.
  Env().mainWindow.attached.clear();
  IFormCtrl* form = m_app.m_forms[0].get();
  ::SendMessage(hwnd, WM_SYSCOMMAND, 21403, 0);
  ASSERT_EQ(Env().mainWindow.attached.size(), 1u);
  EXPECT_EQ(Env().mainWindow.attached[0].form, form);
  EXPECT_EQ(Env().mainWindow.attached[0].caption, "Order");
  orvex::display::PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(hwnd)) << "the dialog goes away";
  EXPECT_TRUE(m_app.m_closed.empty()) << "the form is not closed";
  EXPECT_EQ(form->GetFormDlg(), nullptr) << "the form no longer points at the dialog";
}

TEST_F(FormDialogTest, ModelessDialogIsCentredOverItsParentAndClosesItsForm) {
  IComDialog* dialog = MakeFor("Order.xml");
  ASSERT_TRUE(dialog->DoModalessDlg(&Env().mainWindow));
  const CRect parent = WindowRect(Env().mainWindow.m_hWnd);
  const CRect rect = WindowRect(dialog->GetHwnd());
  EXPECT_EQ(rect.left, parent.left + (parent.Width() - rect.Width()) / 2);
  EXPECT_EQ(rect.top, parent.top + (parent.Height() - rect.Height()) / 2);
  IFormCtrl* form = m_app.m_forms[0].get();
  // Resized, the dialog keeps the form filling its client area.
  ::SetWindowPos(dialog->GetHwnd(), nullptr, 0, 0, rect.Width() + 40, rect.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(ClientRect(form->GetFormHwnd()).Size(), ClientRect(dialog->GetHwnd()).Size());
  EXPECT_EQ(ClientRect(form->GetFormHwnd()).Size(), CSize(340, 230));
  form->GetFormDlg()->Exit(1, "", nullptr);
  orvex::display::PumpUntil([&] { return !m_app.m_closed.empty(); }, 2000);
  EXPECT_EQ(m_app.m_closed, std::vector<IFormCtrl*>{form});
}

}  // namespace
