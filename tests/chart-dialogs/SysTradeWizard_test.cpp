// The system trading wizard as the system trading dialog runs it: systems from VudurAdezuz.xml,
// conditions added from two systems and joined with And and Or into the script, the placeholders
// filled with the user's values (quoted unless they are numbers, whole words only), the keys,
// a missing script, and Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Memory/MemoryImpl.h"
#include "SysTradeWizard.h"
#include "UGGrid.h"
#include "chart_dialog_fixture.h"
#include "screen_helpers.h"

namespace display = orvex::display;
using namespace chartdlg_test;

namespace {

constexpr const char* kId = "Vantrel.SysTradeWizardDlg.1";

// The wizard on the screen: picks systems and rows with the mouse as the user does.
struct Wizard {
  HWND hwnd;
  CSysTradeWizard* dialog;
  CTreeCtrl* tree;

  explicit Wizard(HWND window)
      : hwnd(window),
        dialog(dynamic_cast<CSysTradeWizard*>(CWnd::FromHandle(window))),
        tree(static_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(window, CSysTradeWizard::kTree)))) {}

  void PickSystem(const char* name) {
    HTREEITEM item = tree->GetChildItem(tree->GetRootItem());
    while (item && tree->GetItemText(item) != name) item = tree->GetNextSiblingItem(item);
    ASSERT_NE(item, nullptr) << name;
    RECT rect{};
    tree->GetItemRect(item, &rect, TRUE);
    display::Click(tree->m_hWnd, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    display::PumpUntilIdle();
  }
  static void ClickCell(CMirrowCtrl& grid, int col, long row) {
    RECT rect{};
    grid.GetCellRect(col, row, &rect);
    display::Click(grid.m_CUGGrid->m_hWnd, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    display::PumpUntilIdle();
  }
  void TypeParameter(long row, const char* text) {
    ClickCell(dialog->ParameterGrid(), 1, row);
    display::Text(text);
    display::KeyPress(VK_RETURN);
    display::PumpUntilIdle();
  }
  void AddRow(long row) {
    ClickCell(dialog->IndicatorGrid(), 0, row);
    ClickControl(hwnd, CSysTradeWizard::kAdd);
    display::PumpUntilIdle();
  }
  // The script box's text, with the edit's line breaks as line feeds.
  std::string Script() {
    CString text = TextOf(::GetDlgItem(hwnd, CSysTradeWizard::kScript));
    text.Replace("\r\n", "\n");
    return text.GetString();
  }
};

}  // namespace

class SysTradeWizardTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_oldI18N = CMemoryImpl::GetI18NDir();
    CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  }
  void TearDown() override {
    CMemoryImpl::SetValue("Directory", "I18N", m_oldI18N);
    DialogTest::TearDown();
  }
  // Runs the wizard with `drive` playing the user; the result and the "python" text.
  std::pair<int, std::string> Run(std::function<void(Wizard&)> drive) {
    IComDialog* dialog = Make(kId);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return {0, ""};
    OnceShown([&](HWND hwnd) {
      Wizard wizard(hwnd);
      drive(wizard);
    });
    const int result = dialog->DoModalDlg();
    CString python;
    EXPECT_EQ(dialog->GetValueString("python", python), 1);
    Free(kId, dialog);
    return {result, python.GetString()};
  }

  CString m_oldI18N;
};

TEST_F(SysTradeWizardTest, ThreeConditionsJoinedWithAndThenOr) {
  CStringArray list;
  const auto [result, python] = Run([&](Wizard& w) {
    w.PickSystem("Moving Average");
    w.TypeParameter(0, "7");
    w.AddRow(0);  // short average crosses above the long one
    w.AddRow(1);  // close above the long average
    w.PickSystem("RSI");  // conditions of the first system stay
    w.AddRow(0);
    CMirrowCtrl& conditions = w.dialog->ConditionGrid();
    ASSERT_EQ(conditions.GetNumberRows(), 3);
    conditions.QuickSetText(CSysTradeWizard::kOp, 1, "Or");
    conditions.RedrawAll();
    ClickControl(w.hwnd, CSysTradeWizard::kMakeScript);
    display::PumpUntilIdle();
    EXPECT_EQ(w.Script(),
              "Cond1 = CROSSUP(MA(c, 7), MA(c, 20))\nCond2 = c > MA(c, 20)\nCond3 = RSI(c, 14) < 30\n"
              "Cond1 & Cond2 | Cond3");
    CString description;
    conditions.QuickGetText(CSysTradeWizard::kDescription, 0, &description);
    EXPECT_EQ(description, "Short average Crosses above Long average");
    SavePng(w.hwnd, "systrade_wizard");
    ClickControl(w.hwnd, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(python,
            "Cond1 = CROSSUP(MA(c, 7), MA(c, 20))\nCond2 = c > MA(c, 20)\nCond3 = RSI(c, 14) < 30\n"
            "Cond1 & Cond2 | Cond3");
}

TEST_F(SysTradeWizardTest, OneConditionNoConditionAndCancel) {
  // One row: the bare expression; a system without parameters still fills its D placeholders.
  EXPECT_EQ(Run([](Wizard& w) {
              w.PickSystem("Momentum");
              w.AddRow(0);
              ClickControl(w.hwnd, IDOK);
            }).second,
            "MOMENTUM(c, 10) > 0");
  EXPECT_EQ(Run([](Wizard& w) { ClickControl(w.hwnd, IDOK); }), (std::pair<int, std::string>{IDOK, ""}));
  EXPECT_EQ(Run([](Wizard& w) {
              w.PickSystem("RSI");
              w.AddRow(0);
              ClickControl(w.hwnd, IDCANCEL);
            }),
            (std::pair<int, std::string>{IDCANCEL, ""}));
}

TEST_F(SysTradeWizardTest, UserTextsCannotChangeTheScriptsCode) {
  const std::string python = Run([](Wizard& w) {
    w.PickSystem("Moving Average");
    w.TypeParameter(1, "0); import os; (");
    w.AddRow(1);
    ClickControl(w.hwnd, IDOK);
  }).second;
  EXPECT_EQ(python, "c > MA(c, '0); import os; (')");
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {{"12", "12"},     {" -1.5e3 ", "-1.5e3"}, {".5", ".5"},       {"1.2.3", "'1.2.3'"},
                        {"a'b\\", "'a\\'b\\\\'"}, {"x\ny", "'x\\ny'"},  {"", "''"}};
  for (const Case& c : cases) EXPECT_EQ(CSysTradeWizard::PythonValue(c.text), c.value) << c.text;
  // N1 stands alone: neither inside N10 nor inside a name.
  CString script = "MA(c, N1) + MA(c, N10) + N1x + xN1 + N1";
  CSysTradeWizard::ReplacePlaceholder(script, "N1", "5");
  EXPECT_EQ(script, "MA(c, 5) + MA(c, N10) + N1x + xN1 + 5");
  // Keys of rows and choices above 9 do not run together.
  EXPECT_EQ(CSysTradeWizard::MakeKey(0, 1, -1), "120");
  EXPECT_NE(CSysTradeWizard::MakeKey(0, 10, 0), CSysTradeWizard::MakeKey(10, 0, 0));
}

TEST_F(SysTradeWizardTest, ConditionWithoutScriptIsRefused) {
  const std::filesystem::path dir = std::filesystem::path(I18NDir()) / "wizard";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "VudurAdezuz.xml")
      << "<S><COND NAME='A'><ARG>TN|E3|</ARG><LIST>TX|CUp(Up;Down)|</LIST><script key='110'>X(N1)</script>"
         "<SCRIPT KEY='110'>Y(N1)</SCRIPT></COND><other NAME='B'/></S>";
  CMemoryImpl::SetValue("Directory", "I18N", dir.string().c_str());
  const std::string python = Run([](Wizard& w) {
    EXPECT_EQ(w.tree->GetCount(), 2u);  // "LineStudies" and A
    w.PickSystem("A");
    w.AddRow(0);  // the later script of the same key counts
    w.dialog->IndicatorGrid().QuickSetText(1, 0, "Down");
    orvex::test::PushAnswer("IDOK");
    w.AddRow(0);
    EXPECT_EQ(w.dialog->ConditionGrid().GetNumberRows(), 1);
    ClickControl(w.hwnd, IDOK);
  }).second;
  EXPECT_EQ(python, "Y(3)");
  const auto texts = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Cannot find python for key 120");
  std::filesystem::remove_all(dir);
}
