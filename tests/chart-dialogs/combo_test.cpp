// The colour, line-style and line-width combos: colour property texts in and out, "Others..."
// through the colour chooser, the five line items, and what the items look like.
#include "ComboBoxLine.h"
#include "ResourceFactory.h"
#include "VantrelDialog/ComboBoxColor.h"
#include "chart_dialog_fixture.h"
#include "platform/listbox.h"
#include "platform/surface.h"

using namespace chartdlg_test;

namespace {

// CBS_HASSTRINGS makes the owner-drawn combos keep their item texts. Without it GetLBText would
// give back the item data instead of the strings that the tests compare.
constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                              CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

// A window holding one combo of each kind, as a dialog holds them.
class ComboTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_host.CreateEx(0, AfxRegisterWndClass(0), "combos", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr);
    // The pixel test adds these left and top positions (10 and 10, 50 or 90) by hand, so moving a
    // combo here means changing the sums there. The rectangle's height also covers the dropped
    // list.
    ASSERT_TRUE(m_color.Create(kComboStyle, CRect(10, 10, 160, 200), &m_host, 101));
    ASSERT_TRUE(m_type.Create(kComboStyle, CRect(10, 50, 160, 200), &m_host, 102));
    ASSERT_TRUE(m_width.Create(kComboStyle, CRect(10, 90, 160, 200), &m_host, 103));
    orvex::display::PumpUntilIdle();
  }
  // Destroying the host takes its child combos with it, while the surroundings that DialogTest set
  // up still stand.
  void TearDown() override {
    m_host.DestroyWindow();
    DialogTest::TearDown();
  }
  // Picks "Others..." as a user does: the End key on the focused combo.
  void ChooseOthers() {
    // Going back to item 0 lets End move the selection even when an earlier call left it on the
    // last item.
    m_color.SetCurSel(0);
    m_color.SetFocus();
    orvex::display::KeyPress(VK_END);
    // The key is only queued until this pump handles it, so the chooser's answer has to be pushed
    // before ChooseOthers is called.
    orvex::display::PumpUntilIdle();
  }
  CWnd m_host;
  CComboBoxColor m_color;
  CComboBoxLineType m_type;
  CComboBoxLineWidth m_width;
};

TEST_F(ComboTest, ColourItemsAreTheThemeColoursThenOthers) {
  const int themeColours = CResourceFactory::GetCachedColor()->GetNames().GetSize();
  // Other tests select "res:3" and read row 3 of the list, so at least four theme colours are
  // needed.
  ASSERT_GT(themeColours, 3);
  // "Others..." takes the index right after the theme colours: with 4 of them they are items 0 to
  // 3 and it is item 4.
  ASSERT_EQ(m_color.GetCount(), themeColours + 1);
  CString last;
  m_color.GetLBText(themeColours, last);
  EXPECT_EQ(last, "Others...");
  EXPECT_EQ(m_color.GetCurSel(), 0);
  EXPECT_EQ(m_color.GetSelectedColor(), "res:0");
}

TEST_F(ComboTest, ColourTextsSelectAndComeBack) {
  m_color.SetSelectedColor("res:3");
  EXPECT_EQ(m_color.GetCurSel(), 3);
  EXPECT_EQ(m_color.GetSelectedColor(), "res:3");
  m_color.SetSelectedColor("res:9999");
  EXPECT_EQ(m_color.GetCurSel(), 3) << "an id no item has keeps the selection";
  m_color.SetSelectedColor("#ff0000");
  EXPECT_EQ(m_color.GetCurSel(), m_color.GetCount() - 1);
  EXPECT_EQ(m_color.GetSelectedColor(), "#ff0000");
  // A COLORREF holds red in its lowest byte, so a parser that swapped the ends would give blue
  // here.
  EXPECT_EQ(m_color.GetCustomColor(), RGB(255, 0, 0));
  m_color.SetSelectedColor("#0a0B0c");
  EXPECT_EQ(m_color.GetSelectedColor(), "#0a0b0c") << "lower case, red first";
  // With nothing selected the text is empty, although a custom colour was set just before.
  m_color.SetCurSel(-1);
  EXPECT_EQ(m_color.GetSelectedColor(), "");
}

TEST_F(ComboTest, OthersAsksTheColourChooserAndCancelKeepsTheColour) {
  orvex::test::PushAnswer(CString("#FF0000"));
  ChooseOthers();
  EXPECT_EQ(m_color.GetCurSel(), m_color.GetCount() - 1) << "the selection stays on Others...";
  EXPECT_EQ(m_color.GetSelectedColor(), "#ff0000");

  orvex::test::PushAnswer(CString("cancel"));
  ChooseOthers();
  EXPECT_EQ(m_color.GetSelectedColor(), "#ff0000") << "a cancelled chooser keeps the earlier colour";
  // Counting the questions proves that the second run opened the chooser too. Otherwise the kept
  // colour could simply mean that nobody was asked.
  const auto questions = orvex::test::TakeQuestions();
  int asked = 0;
  for (const auto& question : questions) asked += question.kind == "Color";
  EXPECT_EQ(asked, 2);
}

TEST_F(ComboTest, CombosFillThemselvesWhenAttachedToALayoutsComboBox) {
  const HWND raw[3] = {
      ::CreateWindowEx(0, WC_COMBOBOX, "", kComboStyle, 170, 10, 120, 200, m_host.m_hWnd, nullptr, nullptr, nullptr),
      ::CreateWindowEx(0, WC_COMBOBOX, "", kComboStyle, 170, 50, 120, 200, m_host.m_hWnd, nullptr, nullptr, nullptr),
      ::CreateWindowEx(0, WC_COMBOBOX, "", kComboStyle, 170, 90, 120, 200, m_host.m_hWnd, nullptr, nullptr, nullptr)};
  CComboBoxColor color;
  CComboBoxLineType type;
  CComboBoxLineWidth width;
  // These windows exist before their wrappers, so WM_CREATE has already passed and the filling has
  // to come from the attaching itself. A count of 5 also shows that the items are added once.
  ASSERT_TRUE(color.SubclassWindow(raw[0]));
  ASSERT_TRUE(type.SubclassWindow(raw[1]));
  ASSERT_TRUE(width.SubclassWindow(raw[2]));
  EXPECT_EQ(color.GetCount(), m_color.GetCount());
  EXPECT_EQ(type.GetCount(), 5);
  EXPECT_EQ(width.GetCount(), 5);
  for (CComboBox* combo : {static_cast<CComboBox*>(&color), static_cast<CComboBox*>(&type), static_cast<CComboBox*>(&width)}) {
    EXPECT_EQ(combo->GetCurSel(), 0);
    combo->DestroyWindow();
  }
}

TEST_F(ComboTest, LineCombosOfferFiveValuesByIndex) {
  const char* const types[] = {"0 type", "1 type", "2 type", "3 type", "4 type"};
  const char* const widths[] = {"0 pt", "1 pt", "2 pt", "3 pt", "4 pt"};
  ASSERT_EQ(m_type.GetCount(), 5);
  ASSERT_EQ(m_width.GetCount(), 5);
  // Text, item data and position all have to agree: item 3 reads "3 type" or "3 pt" and carries 3
  // as its data.
  for (int i = 0; i < 5; ++i) {
    CString type, width;
    m_type.GetLBText(i, type);
    m_width.GetLBText(i, width);
    EXPECT_EQ(type, types[i]);
    EXPECT_EQ(width, widths[i]);
    EXPECT_EQ(m_type.GetItemData(i), static_cast<DWORD_PTR>(i));
    EXPECT_EQ(m_width.GetItemData(i), static_cast<DWORD_PTR>(i));
  }
  EXPECT_EQ(m_type.GetCurSel(), 0);
  EXPECT_EQ(m_width.GetCurSel(), 0);
}

TEST_F(ComboTest, ItemsShowTheirSwatchAndLine) {
  m_color.SetSelectedColor("#ff0000");
  m_width.SetCurSel(4);
  m_type.SetCurSel(0);
  // The focus goes to the host so that no combo is drawn in its focused state when the pixels are
  // read.
  m_host.SetFocus();
  m_host.Invalidate();
  orvex::display::PumpUntilIdle();
  SavePng(m_host.m_hWnd, "combos");
  auto shot = orvex::display::Capture(m_host.m_hWnd, true);
  ASSERT_TRUE(shot);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // rcItem is relative to the combo, so the combo's position in the borderless host is added to
  // reach a pixel of the capture.
  m_color.GetComboBoxInfo(&info);
  // The swatch lies between x = 2 and 16 of the selection field.
  const int y = 10 + (info.rcItem.top + info.rcItem.bottom) / 2;
  EXPECT_EQ(shot->GetPixel(10 + info.rcItem.left + 8, y), RGB(255, 0, 0));
  // The 4-pixel line of the width combo is black in the left half of its field.
  m_width.GetComboBoxInfo(&info);
  const int middle = 90 + (info.rcItem.top + info.rcItem.bottom) / 2;
  int black = 0;
  // Nine rows around the middle are searched, and three black ones are enough, so a line that sits
  // a pixel higher or lower still passes while a line of 1 or 2 pixels fails.
  for (int dy = -4; dy <= 4; ++dy) black += shot->GetPixel(10 + info.rcItem.left + 20, middle + dy) == RGB(0, 0, 0);
  EXPECT_GE(black, 3);

  // The dropped colour list: a swatch and the name on every row.
  m_color.SetSelectedColor("res:3");
  m_color.ShowDropDown(TRUE);
  orvex::display::PumpUntilIdle();
  // The structure still describes the width combo from above and must be filled again to give the
  // colour combo's list window.
  m_color.GetComboBoxInfo(&info);
  ASSERT_TRUE(::IsWindowVisible(info.hwndList));
  SavePng(info.hwndList, "combo_colour_list");
  auto list = orvex::display::Capture(info.hwndList, true);
  ASSERT_TRUE(list);
  CRect row3;
  ASSERT_NE(::SendMessage(info.hwndList, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row3)), LB_ERR);
  EXPECT_EQ(list->GetPixel(row3.left + 9, row3.CenterPoint().y), CResourceFactory::GetColor(3));
  m_color.ShowDropDown(FALSE);
}

}  // namespace
