// The cell: property bits and fallbacks, text and numbers, merging, bindings to fields.
#include <gtest/gtest.h>

#include "ColorRes.h"
#include "Field.h"
#include "FontRes.h"
#include "UGCell.h"

namespace {

TEST(Cell, FreshCellCarriesColoursAlignmentDataTypeAndStyleButNoText) {
  CUGCell cell;
  EXPECT_EQ(cell.GetPropertyFlags(), UGCELL_DEFAULT_FLAGS);
  for (long bit : {UGCELL_TEXTCOLOR_SET, UGCELL_BACKCOLOR_SET, UGCELL_HTEXTCOLOR_SET, UGCELL_HBACKCOLOR_SET,
                   UGCELL_ALIGNMENT_SET, UGCELL_DATATYPE_SET, UGCELL_XPSTYLE_SET})
    EXPECT_TRUE(cell.IsPropertySet(bit)) << bit;
  EXPECT_EQ(cell.GetText(), nullptr);
  EXPECT_EQ(cell.GetAlignment(), UG_ALIGNLEFT);
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
  EXPECT_EQ(cell.GetXPStyle(), XPCellTypeData);
  EXPECT_EQ(cell.GetCellType(), 0);
  EXPECT_EQ(cell.GetParam(), 0);
}

TEST(Cell, EmptyTextClearsTheTextBitButKeepsTheDataType) {
  CUGCell cell;
  cell._SetText("x");
  cell._SetText("");
  EXPECT_FALSE(cell.IsPropertySet(UGCELL_TEXT_SET));
  EXPECT_TRUE(cell.IsPropertySet(UGCELL_DATATYPE_SET));
  EXPECT_EQ(cell.AppendText("y"), 1);
  cell.SetText("ab");
  EXPECT_EQ(cell.AppendText("c"), 0);
  EXPECT_STREQ(cell.GetText(), "abc");
}

struct NumberCase {
  double value;
  int decimals;  // -1: none set
  bool plain;    // shown without the locale's format
  const char* shown;
};

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, ShowsWithTheLocaleFormat) {
  const NumberCase& c = GetParam();
  CUGCell cell;
  cell.SetNumber(c.value);
  if (c.decimals >= 0) cell.SetNumberDecimals(c.decimals);
  if (c.plain) cell.SetPropertyFlags(cell.GetPropertyFlags() | UGCELL_DONOT_LOCALIZE);
  EXPECT_STREQ(cell.GetText(), c.shown);
  EXPECT_EQ(cell.GetNumber(), c.value);
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_NUMBER);
}

INSTANTIATE_TEST_SUITE_P(Cell, NumberText,
                         ::testing::Values(NumberCase{1234.5, -1, false, "1,234.5"}, NumberCase{1234.5, 2, false, "1,234.50"},
                                           NumberCase{1234.5, -1, true, "1234.5"}, NumberCase{0, -1, false, "0"},
                                           NumberCase{0.1, -1, false, "0.1"}, NumberCase{-1234567, -1, false, "-1,234,567"},
                                           NumberCase{-1.5, 0, false, "-2"}, NumberCase{1e20, -1, false, "100,000,000,000,000,000,000"},
                                           NumberCase{999.999, 2, false, "1,000.00"}, NumberCase{12, 0, false, "12"},
                                           // Values that round to zero at the places shown have no sign.
                                           NumberCase{-0.0, -1, false, "0"}, NumberCase{-0.001, 2, false, "0.00"},
                                           NumberCase{-0.004, 2, true, "0.00"}, NumberCase{-0.4, 0, false, "0"},
                                           NumberCase{-0.006, 2, false, "-0.01"}));

TEST(Cell, NumbersReadFromTextAndConvertByDataType) {
  CUGCell cell;
  cell.SetText("1,234.50");
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 1234.5);
  int whole = 0;
  EXPECT_EQ(cell.GetNumber(&whole), 0);
  EXPECT_EQ(whole, 1234);
  cell.SetDataType(UGCELLDATA_NUMBER);
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 1234.5);
  EXPECT_STREQ(cell.GetText(), "1,234.5");

  CUGCell empty;
  double value = 7;
  EXPECT_EQ(empty.GetNumber(&value), 1);
  EXPECT_EQ(value, 7);

  CUGCell flag;
  flag.SetBool(1);
  EXPECT_EQ(flag.GetBool(), 1);
  flag.SetText("true");
  EXPECT_EQ(flag.GetBool(), 1);
  flag.SetText("no");
  EXPECT_EQ(flag.GetBool(), 0);
}

TEST(Cell, TimeKeepsItsDateAndShowsTheLocaleForm) {
  CUGCell cell;
  ASSERT_EQ(cell.SetTime(5, 4, 15, 31, 1, 2024), 0);
  EXPECT_STREQ(cell.GetText(), "2024-01-31 15:04:05");
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_TIME);
  int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
  cell.GetTime(&s, &mi, &h, &d, &mo, &y);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2024, 1, 31, 15, 4, 5}));
  EXPECT_EQ(cell.SetTime(0, 0, 0, 31, 2, 2024), 1) << "no 31st of February";
}

TEST(Cell, CopyMakesAnExactCopyAndAddMergesOnlySetProperties) {
  CUGCell source;
  source.SetPropertyFlags(0);
  source.SetText("s");
  source.SetBackColor(RGB(1, 2, 3));
  CUGCell target;
  target.SetAlignment(UG_ALIGNRIGHT);
  target.SetParam(9);
  target.AddInfoFrom(&source);
  EXPECT_STREQ(target.GetText(), "s");
  EXPECT_EQ(target.GetBackColor(), RGB(1, 2, 3));
  EXPECT_EQ(target.GetAlignment(), UG_ALIGNRIGHT) << "kept: the source sets no alignment";
  EXPECT_EQ(target.GetParam(), 9);
  target.CopyInfoFrom(&source);
  EXPECT_EQ(target.GetPropertyFlags(), source.GetPropertyFlags());
  EXPECT_EQ(target.GetAlignment(), 0);
}

TEST(Cell, CopyingFromACellWithoutItsFontResourceDeletesTheTargetsOwn) {
  CFontRes font;
  font.FromID(0);
  CUGCell target;
  target.SetFont(&font);
  ASSERT_NE(target.GetFontRes(), nullptr);
  CUGCell source;
  source.SetPropertyFlagsEx(UGCELLEX_FONTRES_SET);
  target.CopyInfoFrom(&source);
  EXPECT_EQ(target.GetFontRes(), nullptr);
}

TEST(Cell, ClearPropertyClearsOnlyTheBitsGiven) {
  CUGCell cell;
  cell.SetCellType(3);
  const long before = cell.GetPropertyFlags();
  cell.ClearProperty(UGCELL_CELLTYPE_SET);
  EXPECT_EQ(cell.GetPropertyFlags(), before & ~UGCELL_CELLTYPE_SET);
  cell.ClearProperty(UGCELL_CELLTYPE_SET | UGCELL_PARAM_SET);
  EXPECT_EQ(cell.GetPropertyFlags(), before & ~UGCELL_CELLTYPE_SET) << "an unset bit borrows nothing";
}

TEST(Cell, ExtraMemoryIsSharedByCopiesAndOutlivesTheCellThatMadeIt) {
  CUGCell copy;
  {
    CUGCell owner;
    auto* bytes = static_cast<char*>(owner.AllocExtraMem(8));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 'x';
    copy.CopyInfoFrom(&owner);
  }
  ASSERT_EQ(copy.GetExtraMemSize(), 8);
  EXPECT_EQ(static_cast<char*>(copy.GetExtraMemPtr())[0], 'x');
  copy.ClearExtraMem();
  EXPECT_EQ(copy.GetExtraMemPtr(), nullptr);
  CUGCell reused;
  reused.AllocExtraMem(8);
  reused.ClearAll();
  EXPECT_EQ(reused.GetExtraMemPtr(), nullptr) << "a cell cleared for reuse has no extra memory";
  EXPECT_EQ(reused.GetExtraMemSize(), 0);
}

TEST(Cell, InitialStateRestoresTheCellRepeatedly) {
  CUGCell cell;
  cell.SetText("first");
  cell.SetInitialState();
  for (int round = 0; round < 2; ++round) {
    cell.SetText("changed");
    cell.SetBackColor(RGB(9, 9, 9));
    cell.LoadInitialState();
    EXPECT_STREQ(cell.GetText(), "first") << round;
  }
}

TEST(Cell, ComboKeysMapCodesToShownTexts) {
  CUGCell cell;
  cell.SetComboKeys("1=Buy,2=Sell,Hold,3=,=x");
  const auto& keys = cell.GetComboKeys();
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys.at("1"), "Buy");
  EXPECT_EQ(keys.at("2"), "Sell");
  EXPECT_EQ(keys.at("Hold"), "Hold");
  EXPECT_EQ(keys.at("=x"), "=x");
}

// Cells bound to a field read and write its values at their index.
class BoundCell : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"10", "20", "30", "2", "40"}) field.Add(v);
    field.SetFieldName("price");
  }
  CField field;
};

TEST_F(BoundCell, ReadsTheFieldInsideTheWindowAndItsOwnTextOutside) {
  CUGCell cell;
  cell.SetText("own");
  cell.SetFieldText(&field);
  cell.SetCurIndex(1);
  EXPECT_STREQ(cell.GetText(), "20");
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 20);
  cell.SetEndIndex(3);
  cell.SetCurIndex(4);
  EXPECT_STREQ(cell.GetText(), "own");
  cell.SetText("mine");
  EXPECT_STREQ(field.GetAtStr(4), "40") << "outside the window the text goes to the cell";
  EXPECT_STREQ(cell.GetText(), "mine");
  cell.SetEndIndex(-1);
  cell.SetCurIndex(7);
  EXPECT_STREQ(cell.GetText(), "mine") << "past the field's values";
  cell.SetCurIndex(0);
  cell.SetText("11");
  EXPECT_STREQ(field.GetAtStr(0), "11");
}

TEST_F(BoundCell, DropListShowsTheComboTextAndWritesTheCode) {
  CUGCell cell;
  cell.SetCellType(1);
  cell.SetComboKeys("1=Buy,2=Sell");
  cell.SetFieldText(&field);
  cell.SetCurIndex(3);
  EXPECT_STREQ(cell.GetText(), "Sell");
  cell.SetText("Buy");
  EXPECT_STREQ(field.GetAtStr(3), "1");
  cell.SetText("Hold");
  EXPECT_STREQ(field.GetAtStr(3), "1") << "a text that is no key's writes nothing";
}

TEST_F(BoundCell, ColourFieldsPickThemeColours) {
  CField colours;
  for (const char* v : {"1", "3", "5", "#102030", "res:19", "7"}) colours.Add(v);
  CUGCell cell;
  cell.SetTextColor(RGB(7, 7, 7));
  cell.SetFieldForeColor(&colours);
  const COLORREF up = CColorRes().FromID(19).GetColor(), plain = CColorRes().FromID(1).GetColor(),
                 down = CColorRes().FromID(20).GetColor();
  const COLORREF expected[] = {up, plain, down, RGB(0x10, 0x20, 0x30), up, RGB(7, 7, 7)};
  for (int i = 0; i < 6; ++i) {
    cell._SetCurIndex(i);
    EXPECT_EQ(cell.GetTextColor(), expected[i]) << i;
  }
}

TEST_F(BoundCell, RealTimeChangesMarkTheBackground) {
  CUGCell cell;
  cell.SetFieldText(&field);
  cell._SetCurIndex(2);
  field.SetAtReal(2, "31");
  EXPECT_EQ(cell.GetBackColor(), CColorRes().FromID(49).GetColor());
  field.ClearRealChangeFlag(2);
  EXPECT_EQ(cell.GetBackColor(), ::GetSysColor(COLOR_WINDOW));
}

}  // namespace
