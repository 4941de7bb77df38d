// Dialogs from layout files: dialog units, keyboard navigation, default and cancel buttons, and
// data exchange with members, driven headless through the answer queue.
#include <gtest/gtest.h>

#include "owner_fixture.h"
#include "platform/datetime.h"
#include "platform/ddx.h"
#include "platform/menu.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"

using namespace ownertest;
namespace display = orvex::display;

namespace {

enum : int { kName = 5000, kCount = 5002, kRatio = 5005, kCheck = 5003, kLeft = 5010, kMiddle = 5011, kRight = 5012,
             kCombo = 5020 };

class PromptDialog : public CDialog {
 public:
  PromptDialog() : CDialog(5001u) {}
  CString m_name = "초기값";
  int m_count = 7;
  double m_ratio = 0.25;
  int m_check = 1;
  int m_radio = 1;
  int m_pick = 2;
  CWnd m_combo;
  std::function<void(PromptDialog&)> m_onInit;

  BOOL OnInitDialog() override {
    // The combo is bound first so that its items exist when the members are shown.
    CDataExchange bind(this, FALSE);
    DDX_Control(&bind, kCombo, m_combo);
    for (const char* s : {"Day", "Week", "Month"}) m_combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    CDialog::OnInitDialog();
    if (m_onInit) m_onInit(*this);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, m_name);
    DDX_Text(dx, kCount, m_count);
    DDX_Text(dx, kRatio, m_ratio);
    DDX_Check(dx, kCheck, m_check);
    DDX_Radio(dx, kLeft, m_radio);
    DDX_CBIndex(dx, kCombo, m_pick);
  }
};

// A dialog that takes Enter for a search of its own, as a dialog with a find field does.
class SearchingDialog : public CDialog {
 public:
  SearchingDialog() : CDialog(5001u) {}
  CComboBox m_combo;
  int m_searches = 0;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CDataExchange bind(this, FALSE);
    DDX_Control(&bind, kCombo, m_combo);
    for (const char* s : {"Day", "Week", "Month"}) m_combo.AddString(s);
    m_combo.SetCurSel(0);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      ++m_searches;
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }
};

CString Text(HWND dialog, int id) {
  char buffer[128];
  GetDlgItemText(dialog, id, buffer, sizeof(buffer));
  return buffer;
}

int FocusedId() { return GetDlgCtrlID(GetFocus()); }

class Dialogs : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  }
};

}  // namespace

TEST(DialogLayouts, ParseErrorsNameTheLine) {
  orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
  DialogTemplate layout;
  CString error;
  EXPECT_FALSE(ParseDialogTemplate("caption \"x\"\nsize 10\n", &layout, &error));
  EXPECT_EQ(error, "line 2: size needs width height");
  EXPECT_FALSE(ParseDialogTemplate("control Button 1 \"OK\" 1 1 20 10 BS_NOSUCHSTYLE\n", &layout, &error));
  EXPECT_EQ(error, "line 1: unknown style BS_NOSUCHSTYLE");
  EXPECT_FALSE(ParseDialogTemplate("caption \"open\n", &layout, &error));
  ASSERT_TRUE(ParseDialogTemplate("# comment\nstyle WS_POPUP|0x80\ncontrol Static -1 \"a, b\" 1 2 3 4 ~WS_VISIBLE\n",
                                  &layout, &error));
  EXPECT_EQ(layout.style, static_cast<DWORD>(WS_POPUP | DS_MODALFRAME));
  ASSERT_EQ(layout.controls.size(), 1u);
  EXPECT_EQ(layout.controls[0].text, "a, b");
  EXPECT_EQ(layout.controls[0].id, -1);
  EXPECT_EQ(layout.controls[0].style, static_cast<DWORD>(WS_CHILD));  // hidden by ~WS_VISIBLE
  EXPECT_FALSE(LoadDialogTemplate("bad_style", &layout));  // found, but refused
  EXPECT_FALSE(LoadDialogTemplate(MAKEINTRESOURCE(4711), &layout));
  ASSERT_TRUE(LoadDialogTemplate(ORVEX_TEST_DIR "/res/5001.dlg", &layout));  // a file by its path
  EXPECT_EQ(layout.caption, "Prompt");
  EXPECT_EQ(layout.controls.size(), 12u);
}

TEST_F(Dialogs, LayoutIsInDialogUnitsOfItsFont) {
  PromptDialog dlg;
  ASSERT_TRUE(dlg.Create(5001u, CWnd::FromHandle(m_owner)));
  HWND hwnd = dlg.m_hWnd;
  EXPECT_EQ(Text(hwnd, kName), "초기값");  // OnInitDialog showed the members

  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(hwnd, &units));
  int cx = units.right, cy = units.bottom;  // the base units of Verdana 9
  EXPECT_GE(cx, 5);
  EXPECT_LE(cx, 10);
  EXPECT_GE(cy, 11);
  EXPECT_LE(cy, 18);

  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, (200 * cx + 2) / 4);
  EXPECT_EQ(client.bottom, (120 * cy + 4) / 8);

  RECT edit;
  GetWindowRect(GetDlgItem(hwnd, kName), &edit);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&edit), 2);
  RECT expected{50, 7, 190, 19};
  MapDialogRect(hwnd, &expected);
  EXPECT_EQ(edit.left, expected.left);
  EXPECT_EQ(edit.top, expected.top);
  EXPECT_EQ(edit.right, expected.right);
  EXPECT_EQ(edit.bottom, expected.bottom);
  EXPECT_EQ(SendMessage(hwnd, WM_GETFONT, 0, 0), SendDlgItemMessage(hwnd, kName, WM_GETFONT, 0, 0));
  EXPECT_EQ(LOWORD(SendMessage(hwnd, DM_GETDEFID, 0, 0)), IDOK);
  dlg.DestroyWindow();
}

// A dialog that gives its face a colour of its own (a theme's) has it painted behind its labels
// as well; a label whose own colour the dialog sets keeps that colour.
TEST_F(Dialogs, LabelsSitOnTheFaceTheDialogGivesItself) {
  // The kinds OnCtlColor is asked for, counted from the message box's.
  constexpr UINT kDialogFace = WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX, kLabel = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;
  class Themed : public CDialog {
   public:
    Themed() : CDialog(5001u) {}
    CBrush m_face{RGB(236, 238, 242)};
    CBrush m_marked{RGB(255, 255, 0)};

   protected:
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override {
      if (kind == kLabel && wnd && wnd->GetDlgCtrlID() == 5004) return m_marked;
      if (kind == kDialogFace || kind == kLabel) {
        dc->SetBkMode(TRANSPARENT);
        return m_face;
      }
      return CDialog::OnCtlColor(dc, wnd, kind);
    }
  } dlg;
  ASSERT_TRUE(dlg.Create(5001u, CWnd::FromHandle(m_owner)));
  dlg.ShowWindow(SW_SHOW);
  auto shot = display::Capture(dlg.m_hWnd, true);
  ASSERT_TRUE(shot);
  auto inside = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg.m_hWnd, id), &r);
    MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return shot->GetPixel(r.right - 2, r.top + 1);  // past the end of the text
  };
  EXPECT_EQ(shot->GetPixel(1, 1), RGB(236, 238, 242)) << "the face";
  EXPECT_EQ(inside(5001), RGB(236, 238, 242)) << "a label";
  EXPECT_EQ(inside(kCheck), RGB(236, 238, 242)) << "a check box";
  EXPECT_EQ(inside(5004), RGB(255, 255, 0)) << "a label given its own colour";
  dlg.DestroyWindow();
}

TEST_F(Dialogs, TabArrowsMnemonicsAndDefaultButton) {
  PromptDialog dlg;
  // Each queued action runs when the dialog's loop is idle again, after the last key went
  // through the dialog manager.
  std::vector<int> order;
  auto record = [&](HWND) { order.push_back(FocusedId()); };
  // Tab walks the tab stops, entering the radio group at its checked button and wrapping
  // around; Shift+Tab goes back.
  orvex::test::PushAnswer(record);
  for (int i = 0; i < 8; ++i) {
    orvex::test::PushAnswer([](HWND) { display::KeyPress(VK_TAB); });
    orvex::test::PushAnswer(record);
  }
  orvex::test::PushAnswer([](HWND) { display::KeyPress(VK_TAB, display::kShift); });
  orvex::test::PushAnswer(record);
  // Arrows move inside the radio group and check the auto radio button they land on; Alt+C
  // toggles the check box by its mnemonic; Enter presses the default button.
  orvex::test::PushAnswer([](HWND dialog) {
    SetFocus(GetDlgItem(dialog, kMiddle));
    display::KeyPress(VK_RIGHT);
  });
  orvex::test::PushAnswer([](HWND dialog) {
    EXPECT_EQ(FocusedId(), kRight);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRight), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kMiddle), static_cast<UINT>(BST_UNCHECKED));
    display::KeyPress(VK_RIGHT);  // wraps within the group
  });
  orvex::test::PushAnswer([](HWND) {
    EXPECT_EQ(FocusedId(), kLeft);
    display::KeyPress('C', display::kAlt);
  });
  orvex::test::PushAnswer([](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), static_cast<UINT>(BST_UNCHECKED));
    SetFocus(GetDlgItem(dialog, kName));
    display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(order, (std::vector<int>{kName, kCount, kRatio, kCheck, kMiddle, kCombo, IDOK, IDCANCEL, kName, IDCANCEL}));
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_check, 0);

  // Escape is Cancel, and the members keep their values.
  PromptDialog cancelled;
  orvex::test::PushAnswer([](HWND dialog) {
    SetDlgItemText(dialog, kName, "changed");
    display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.m_name, "초기값");

  // A new default id moves the default look and what Enter presses.
  PromptDialog redirected;
  redirected.m_onInit = [](PromptDialog& d) {
    d.SetDefID(IDCANCEL);
    EXPECT_EQ(d.GetDefID(), static_cast<DWORD>(IDCANCEL));
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(d.m_hWnd, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(d.m_hWnd, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  };
  orvex::test::PushAnswer([](HWND) { display::KeyPress(VK_RETURN); });
  EXPECT_EQ(redirected.DoModal(), IDCANCEL);
}

// A dropped calendar takes Enter and Esc as a dropped combo box does: they close the calendar,
// and only the next Enter or Esc reaches the dialog.
TEST_F(Dialogs, DroppedDatePickerTakesEnterAndEscape) {
  PromptDialog dlg;
  HWND picker = nullptr;
  dlg.m_onInit = [&](PromptDialog& d) {
    picker = CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 90, 120, 22, d.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(5030)), nullptr, nullptr);
  };
  auto calendar = [&] {
    DATETIMEPICKERINFO info{};
    info.cbSize = sizeof(info);
    SendMessage(picker, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.hwndDropDown;
  };
  int steps = 0;
  orvex::test::PushAnswer([&](HWND) {
    SetFocus(picker);
    display::KeyPress(VK_F4);
  });
  orvex::test::PushAnswer([&](HWND) {
    ++steps;
    EXPECT_NE(calendar(), nullptr);
    display::KeyPress(VK_RETURN);
  });
  orvex::test::PushAnswer([&](HWND dialog) {
    ++steps;
    EXPECT_EQ(calendar(), nullptr) << "Enter closed the calendar";
    EXPECT_TRUE(IsWindowVisible(dialog));
    display::KeyPress(VK_DOWN, display::kAlt);
  });
  orvex::test::PushAnswer([&](HWND) {
    ++steps;
    EXPECT_NE(calendar(), nullptr);
    display::KeyPress(VK_ESCAPE);
  });
  orvex::test::PushAnswer([&](HWND) {
    ++steps;
    EXPECT_EQ(calendar(), nullptr) << "Esc closed the calendar";
    display::KeyPress(VK_ESCAPE);  // now the dialog's
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(steps, 4);
}

// In an open list Down then Enter takes the next item and closes the list, and Escape closes it
// on the item it opened on, whether the dialog manager alone sees the keys or the dialog takes
// Enter for itself; the dialog stays open and only the last Escape is its own.
TEST_F(Dialogs, AnOpenComboListTakesEnterAndEscapeInEveryDialog) {
  PromptDialog plain;
  plain.m_pick = 0;
  SearchingDialog searching;
  for (CDialog* dlg : {static_cast<CDialog*>(&plain), static_cast<CDialog*>(&searching)}) {
    std::vector<CString> seen;
    auto look = [&](HWND dialog) {
      HWND combo = GetDlgItem(dialog, kCombo);
      seen.push_back(CString(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) ? "open " : "") + Text(dialog, kCombo));
    };
    orvex::test::PushAnswer([](HWND dialog) { display::Click(GetDlgItem(dialog, kCombo), 20, 8); });
    orvex::test::PushAnswer([&](HWND dialog) {
      look(dialog);
      display::KeyPress(VK_DOWN);
    });
    orvex::test::PushAnswer([&](HWND dialog) {
      look(dialog);
      display::KeyPress(VK_RETURN);
    });
    orvex::test::PushAnswer([&](HWND dialog) {
      look(dialog);
      display::KeyPress(VK_DOWN, display::kAlt);
      display::KeyPress(VK_DOWN);
    });
    orvex::test::PushAnswer([&](HWND dialog) {
      look(dialog);
      display::KeyPress(VK_ESCAPE);
    });
    orvex::test::PushAnswer([&](HWND dialog) {
      look(dialog);
      display::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<CString>{"open Day", "open Week", "Week", "open Month", "Week"}));
  }
  EXPECT_EQ(searching.m_searches, 0) << "the dialog never saw the list's Enter";
}

TEST_F(Dialogs, DataExchangeRoundTripAndFailedValidation) {
  PromptDialog dlg;
  dlg.m_onInit = [](PromptDialog& d) {
    EXPECT_EQ(Text(d.m_hWnd, kCount), "7");
    EXPECT_EQ(Text(d.m_hWnd, kRatio), "0.25");
    EXPECT_EQ(d.IsDlgButtonChecked(kCheck), 1u);
    EXPECT_EQ(d.GetCheckedRadioButton(kLeft, kRight), kMiddle);
    EXPECT_EQ(d.m_combo.SendMessage(CB_GETCURSEL), 2);
  };
  // A count that is not a number keeps the dialog open behind the usual box...
  orvex::test::PushAnswer([](HWND dialog) {
    SetDlgItemText(dialog, kName, "새 이름");
    SetDlgItemText(dialog, kCount, "4x2");
    SetDlgItemText(dialog, kRatio, " 1.5e3 ");
    CheckDlgButton(dialog, kCheck, BST_UNCHECKED);
    CheckRadioButton(dialog, kLeft, kRight, kRight);
    SendDlgItemMessage(dialog, kCombo, CB_SETCURSEL, 0, 0);
    display::KeyPress(VK_RETURN);
  });
  orvex::test::PushAnswer("IDOK");
  // ...which puts the focus on the field; with the field fixed, OK goes through.
  orvex::test::PushAnswer([](HWND dialog) {
    EXPECT_EQ(FocusedId(), kCount);
    SetDlgItemText(dialog, kCount, " -42 ");
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, "새 이름");
  EXPECT_EQ(dlg.m_count, -42);
  EXPECT_DOUBLE_EQ(dlg.m_ratio, 1500.0);
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_EQ(dlg.m_pick, 0);
  auto asked = orvex::test::TakeQuestions();
  auto box = std::find_if(asked.begin(), asked.end(), [](const orvex::ModalQuestion& q) { return q.kind == "MessageBox"; });
  ASSERT_NE(box, asked.end());
  EXPECT_EQ(box->text, "Please enter an integer.");
}

TEST_F(Dialogs, QueuedTextAnswerPressesThatButton) {
  PromptDialog dlg;
  orvex::test::PushAnswer("IDOK");
  EXPECT_EQ(dlg.DoModal(), IDOK);  // OnOK ran: the members were read back
  EXPECT_EQ(dlg.m_count, 7);
  PromptDialog nobody;
  EXPECT_EQ(nobody.DoModal(), IDCANCEL);  // nothing queued on a headless display: cancelled, not hung
}

TEST_F(Dialogs, GalleryLayoutCreatesEveryControlClass) {
  // The gallery shows every built-in class; its layout fails if one of them is missing.
  orvex::res::AddFolder(ORVEX_SOURCE_DIR "/tools/gallery/res");
  DialogTemplate layout;
  ASSERT_TRUE(LoadDialogTemplate(MAKEINTRESOURCE(100), &layout));
  HWND dialog = CreateDialogFromTemplate(layout, m_owner);
  ASSERT_TRUE(dialog);
  int children = 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(children, static_cast<int>(layout.controls.size()));
  EXPECT_TRUE(IsMenu(GetMenu(dialog)));
  DestroyWindow(dialog);
}

