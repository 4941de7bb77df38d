// The boxes of the system trading dialog: the stop-loss grid (a strategy's four exit rules shown
// and taken back after the user's edits) and the order settings (names, the masked password, and
// the order form's argument and answer texts).
#include <gtest/gtest.h>

#include <string>

#include "StopLossGrid.h"
#include "UGGrid.h"
#include "SysTradeOrderSet.h"
#include "chart_dialog_fixture.h"
#include "platform/button.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "systrade/ChartOrderInfo.h"
#include "systrade/SysTradeProp.h"

namespace display = orvex::display;
using namespace chartdlg_test;

namespace {

// A window with the "Stop Loss" group box and the grid inside it, as the dialog places them.
class StopLossHost {
 public:
  StopLossHost() {
    m_host.CreateEx(0, AfxRegisterWndClass(0), "stop loss", WS_POPUP | WS_VISIBLE, 40, 40, 440, 150, nullptr, nullptr);
    m_box.Create("Stop Loss", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(5, 0, 435, 145), &m_host, 20000);
    m_box.SetFont(m_host.GetFont());
    EXPECT_TRUE(grid.CreateInBox(&m_host, 20000));
  }
  ~StopLossHost() {
    m_host.DestroyWindow();
    display::PumpUntilIdle();
  }
  std::string Row(long row) {
    std::string text;
    for (int col = 0; col < CStopLossGrid::kColumns; ++col) {
      CString cell;
      grid.QuickGetText(col, row, &cell);
      text += std::string(col ? "|" : "") + cell.GetString();
    }
    return text;
  }
  // Clicks in the cell, `x` pixels from its left side (-1: the middle).
  void ClickCell(int col, long row, int x = -1) {
    RECT rect{};
    grid.GetCellRect(col, row, &rect);
    display::Click(grid.m_CUGGrid->m_hWnd, x < 0 ? (rect.left + rect.right) / 2 : rect.left + x,
                   (rect.top + rect.bottom) / 2);
    display::PumpUntilIdle();
  }
  // Types into a cell and ends the edit with Enter.
  void Type(int col, long row, const char* text, int backspaces = 0) {
    ClickCell(col, row);
    display::Text(text);
    for (int i = 0; i < backspaces; ++i) display::KeyPress(VK_BACK);
    display::KeyPress(VK_RETURN);
    display::PumpUntilIdle();
  }
  HWND Window() const { return m_host.m_hWnd; }

  CStopLossGrid grid;

 private:
  CWnd m_host;
  CButton m_box;
};

}  // namespace

class SysTradeBoxes : public DialogTest {};

TEST_F(SysTradeBoxes, StopLossGridShowsTheRules) {
  StopLossHost host;
  CSysTradeProp prop;
  prop.m_nStopLossUse[2] = 1;
  prop.m_dStopLossValue[2] = 12.5;
  prop.m_nStopLossValueType[2] = 1;
  prop.m_nStopLossPeriod[0] = 7;
  prop.m_nStopLossPeriod[3] = 4;  // only the first rule has a period
  host.grid.AddStopLoss(prop);
  display::PumpUntilIdle();
  EXPECT_EQ(host.grid.GetNumberRows(), 4);
  EXPECT_EQ(host.Row(-1), "Use|Type|Setting||||");
  EXPECT_EQ(host.Row(0), "0|Inactivity|MinChange|0.00|%|Period|7");
  EXPECT_EQ(host.Row(1), "0|Maxium|Max Loss|0.00|%||");
  EXPECT_EQ(host.Row(2), "1|Profit|Profit Target|12.50|pt||");
  EXPECT_EQ(host.Row(3), "0|Trailing|Profit Risk|0.00|%||");
  CUGCell cell;
  host.grid.GetCell(CStopLossGrid::kUse, 2, &cell);
  EXPECT_EQ(cell.GetCellType(), UGCT_CHECKBOX);
  host.grid.GetCell(CStopLossGrid::kUnit, 2, &cell);
  EXPECT_EQ(cell.GetCellType(), UGCT_DROPLIST);
  EXPECT_STREQ(cell.GetLabelText(), "%,pt,");
  SavePng(host.Window(), "stop_loss_grid");

  // Filled again from another strategy, nothing of the first stays.
  host.grid.AddStopLoss(CSysTradeProp());
  EXPECT_EQ(host.Row(2), "0|Profit|Profit Target|0.00|%||");
}

TEST_F(SysTradeBoxes, StopLossGridTakesTheUsersEdits) {
  StopLossHost host;
  CSysTradeProp prop;
  prop.m_dStopLossValue[3] = 5;
  prop.m_nStopLossUse[3] = 1;
  host.grid.AddStopLoss(prop);
  display::PumpUntilIdle();
  host.Type(CStopLossGrid::kValue, 1, "3.5");
  host.Type(CStopLossGrid::kPeriod, 0, "9");
  host.Type(CStopLossGrid::kValue, 3, "x", 1);  // emptied
  host.grid.QuickSetText(CStopLossGrid::kUnit, 1, "pt");
  host.grid.QuickSetText(CStopLossGrid::kUnit, 3, "points");  // anything but "%" counts as points
  host.ClickCell(CStopLossGrid::kUse, 1, 8);  // on the box
  SavePng(host.Window(), "stop_loss_edited");

  CSysTradeProp taken;
  taken.m_nStopLossPeriod[2] = 8;
  host.grid.StopLossToProp(taken);
  const int use[] = {0, 1, 0, 1}, unit[] = {0, 1, 0, 1}, period[] = {9, 0, 0, 0};
  const double value[] = {0, 3.5, 0, 0};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(taken.m_nStopLossUse[row], use[row]) << row;
    EXPECT_EQ(taken.m_dStopLossValue[row], value[row]) << row;
    EXPECT_EQ(taken.m_nStopLossValueType[row], unit[row]) << row;
    EXPECT_EQ(taken.m_nStopLossPeriod[row], period[row]) << row;
  }
}

TEST_F(SysTradeBoxes, OrderSettingNames) {
  using S = CSysTradeOrderSet;
  struct Case {
    CString (*name)(int);
    int value;
    const char* text;
  };
  const Case cases[] = {
      {S::GetBuyTypeString, 0, "Spot Price"},   {S::GetBuyTypeString, 1, "Best Bid"},
      {S::GetSellTypeString, 2, "Best Offer"},  {S::GetSellTypeString, 3, ""},
      {S::GetBuyTypeString, -1, ""},            {S::GetOrderPosString, 0, "all position"},
      {S::GetOrderPosString, 1, "buy/exit"},    {S::GetOrderPosString, 2, "sell/exit"},
      {S::GetTimeTypeString, 0, "On Time"},     {S::GetTimeTypeString, 1, "Next Candle"},
      {S::GetTimeTypeString, 2, ""},            {S::GetApplyString, 0, "Just Test"},
      {S::GetApplyString, 1, "Apply"},          {S::GetApplyString, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name(c.value), c.text) << c.text << " " << c.value;
  EXPECT_EQ(S::MaskPassword(""), "");
  EXPECT_EQ(S::MaskPassword("p4,ss"), "*****");
  EXPECT_EQ(S::MaskPassword("\xEC\x95\x94\xED\x98\xB8"), "**");  // two Korean characters
}

TEST_F(SysTradeBoxes, OrderFormAnswerChangesTheSettingsAndTheBox) {
  CWnd host;
  host.CreateEx(0, AfxRegisterWndClass(0), "order info", WS_POPUP | WS_VISIBLE, 40, 40, 240, 240, nullptr, nullptr);
  CEdit edits[9];
  for (int i = 0; i < 9; ++i)
    edits[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, CRect(10, 5 + 25 * i, 230, 27 + 25 * i), &host,
                    CSysTradeOrderSet::kAccountEdit + i);
  const auto shown = [&] {
    std::string all;
    for (int i = 0; i < 9; ++i) all += std::string(i ? "|" : "") + TextOf(edits[i].m_hWnd).GetString();
    return all;
  };

  ChartApplication app;
  CString args, title, answer = "a,p,10,1,2,0,1,1";
  int result = IDOK;
  app.SetDialogHandler(CSysTradeOrderSet::kFormDialogId, [&](FakeComDialog& form) {
    args = form.String("Args");
    title = form.String("Title");
    form.m_strResult = answer;
    return result;
  });
  CChartOrderInfo info;
  info.m_strAccount = "acc";
  info.m_strPassword = "se,cret";
  info.m_nVolume = 5;
  ASSERT_TRUE(CSysTradeOrderSet::OnModalOrderset(&app, &host, info));
  // The password's place in the form's arguments stays empty.
  EXPECT_EQ(args, "acc,,5,0,0,0,0,0");
  EXPECT_EQ(title, "System Trading Order Config");
  EXPECT_EQ(shown(), "a|*|10|Best Bid|Best Offer|all position|Next Candle|IOK|Apply");
  EXPECT_EQ(info.m_strPassword, "p");
  display::PumpUntilIdle();
  SavePng(host.m_hWnd, "order_settings");
  EXPECT_EQ(app.LiveDialogs(), 0);

  struct Step {
    const char* answer;
    int result;
    BOOL taken;
    const char* password;
    const char* shown;
  };
  const Step steps[] = {
      // Seven parts, or a cancelled form: nothing changes.
      {"b,q,1,0,0,0,0", IDOK, FALSE, "p", "a|*|10|Best Bid|Best Offer|all position|Next Candle|IOK|Apply"},
      {"b,q,1,0,0,0,0,0", IDCANCEL, FALSE, "p", "a|*|10|Best Bid|Best Offer|all position|Next Candle|IOK|Apply"},
      // Commas in the password, then an empty place that keeps it.
      {"b,x,y,2,0,1,2,0,0", IDOK, TRUE, "x,y", "b|***|2|Spot Price|Best Bid|sell/exit|On Time|IOK|Just Test"},
      {"c,,3,3,0,0,1,1", IDOK, TRUE, "x,y", "c|***|3||Spot Price|all position|Next Candle|IOK|Apply"},
      // A volume an order cannot hold changes nothing; the largest it can hold is taken.
      {"d,,2147483648,0,0,0,0,0", IDOK, FALSE, "x,y", "c|***|3||Spot Price|all position|Next Candle|IOK|Apply"},
      {"d,,2147483647,0,0,0,0,0", IDOK, TRUE, "x,y", "d|***|2147483647|Spot Price|Spot Price|all position|On Time|IOK|Just Test"},
  };
  for (const Step& step : steps) {
    answer = step.answer;
    result = step.result;
    EXPECT_EQ(CSysTradeOrderSet::OnModalOrderset(&app, &host, info), step.taken) << step.answer;
    EXPECT_EQ(info.m_strPassword, step.password) << step.answer;
    EXPECT_EQ(shown(), step.shown) << step.answer;
  }
  EXPECT_EQ(app.LiveDialogs(), 0);
  host.DestroyWindow();
  display::PumpUntilIdle();
}
