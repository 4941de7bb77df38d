// The special order display: its fixed grid, the six bound columns (ten levels at most), empty
// frames in the designer, a repaint when its fields change; and the plug-in's entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "FeedwellImpl.h"
#include "Memory/MemoryImpl.h"
#include "Field.h"
#include "QvSpecialOrderCtrl.h"
#include "RecordInfo.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "support/LogCapture.h"

// Draws the order display on a scripted form and judges it by counting dark pixels inside its
// cells. OrderForm supplies a data source with six string fields and places the control; a test
// then adds values, binds fields, captures a picture and measures cells with InkIn. The same setup
// with runTime false gives the designer's view. The last test uses the two C entry points instead,
// handing each control it creates back under the same id.
extern "C" ITypeImpl* CreateFormControl(const char* progId);
extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object);

namespace {

// Members are destroyed in reverse order, so book goes before ds, which owns the fields it is
// bound to, and before host.
struct OrderForm {
  ScriptedForm host;
  CFeedwellImpl ds;
  CField* fields[6] = {};
  std::unique_ptr<CQvSpecialOrderCtrl> book;

  explicit OrderForm(bool runTime = true) : host(runTime, 500, 400) {
    ds.SetName("DS");
    CRecordInfo* rec = ds.AddRecord("Rec", 0, TRUE);
    // The order fixes the indexes that tests pass to Bind: 0 to 2 are the bid fields, 3 to 5 the
    // offer fields.
    const char* names[] = {"BidPrice", "BidVol", "BidDiff", "OfferPrice", "OfferVol", "OfferDiff"};
    for (int i = 0; i < 6; ++i) fields[i] = ds.AddField(rec, names[i], FIELD_STRING);
    ds.SetFormCtrl(&host.form);
    host.form.AddControl(&ds);
    book = std::make_unique<CQvSpecialOrderCtrl>();
    book->SetName("Order1");
    book->SetFormCtrl(&host.form);
    book->LoadFastXML(R"(<Order Left="0" Top="0" Width="450" Height="352" />)");
    // An ASSERT would not compile here, because it returns a value-less result and a constructor
    // cannot do that.
    EXPECT_TRUE(host.form.Place(book.get()));
  }
  ~OrderForm() { host.form.RemoveControl(book.get()); }

  void Bind(const char* item, int field) {
    book->SetBind(item, fields[field]);
    book->FindBindables();
  }
  std::unique_ptr<CSurface> Picture() {
    ::UpdateWindow(book->GetSafeHwnd());
    return orvex::display::Capture(book->GetSafeHwnd(), true);
  }
};

// Dark pixels inside the cell, away from its frame: drawn text.
int InkIn(CSurface& picture, const CRect& cell) {
  int ink = 0;
  // Two pixels are left out on each side: for Cell(0, 0) the scan covers x 2 to 47 and y 2 to 13.
  for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
    for (int x = cell.left + 2; x < cell.right - 2; ++x)
      if ((picture.GetPixel(x, y) & 0xFF) < 128) ++ink;
  return ink;
}

CRect Cell(int column, int row) { return CQvSpecialOrderCtrl::CellRect(column, row, column, row); }

}  // namespace

TEST(SpecialOrder, CellsShareTheirFramesAndTheGridIs450By352) {
  EXPECT_EQ(Cell(0, 0), CRect(0, 0, 50, 16));
  // After the first column and row a cell starts one pixel early, on its neighbour's last line:
  // left 4 * 50 - 1 = 199, top 2 * 16 - 1 = 31, right 5 * 50 = 250, bottom 3 * 16 = 48.
  EXPECT_EQ(Cell(4, 2), CRect(199, 31, 250, 48));
  EXPECT_EQ(CQvSpecialOrderCtrl::CellRect(5, 0, 8, 0), CRect(249, 0, 450, 16));
  EXPECT_EQ(Cell(8, 21).BottomRight(), CPoint(450, 352));
}

TEST(SpecialOrder, OfferPricesFillRowsFromTwoAndOnlyTenLevelsShow) {
  OrderForm form;
  for (const char* price : {"101", "102", "103"}) form.fields[3]->Add(price);
  form.Bind("OfferPrice", 3);
  auto picture = form.Picture();
  ASSERT_TRUE(picture);
  for (int row = 2; row <= 4; ++row) EXPECT_GT(InkIn(*picture, Cell(4, row)), 0) << row;
  // Offers own the ten rows 2 to 11, so three prices leave these seven blank.
  for (int row = 5; row <= 11; ++row) EXPECT_EQ(InkIn(*picture, Cell(4, row)), 0) << row;
  EXPECT_EQ(InkIn(*picture, Cell(5, 12)), 0) << "BidVol is not bound";

  // A push with twelve bid prices: the book repaints with the first ten.
  for (int i = 0; i < 12; ++i) form.fields[0]->Add(("9" + std::to_string(i)).c_str());
  form.Bind("BidPrice", 0);
  form.book->UpdateRealBinded(1);
  picture = form.Picture();
  // Row 21 ends at 352, the control's full height, so an eleventh bid would have no row.
  for (int row = 12; row <= 21; ++row) EXPECT_GT(InkIn(*picture, Cell(4, row)), 0) << row;
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.book->GetSafeHwnd(), "shots/special-order.png", true);  // for a person to look at
}

TEST(SpecialOrder, TheDesignerShowsEmptyFramesEvenWhenBound) {
  OrderForm form(false);
  // The field has data and is bound as at run time, so only design mode can explain the empty
  // cell.
  form.fields[3]->Add("101");
  form.Bind("OfferPrice", 3);
  auto picture = form.Picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(InkIn(*picture, Cell(4, 2)), 0);
  // Ink here also proves that the control painted at all.
  EXPECT_GT(InkIn(*picture, CQvSpecialOrderCtrl::CellRect(5, 0, 8, 0)), 0) << "the headings are drawn";
}

TEST(KettrinPlugIn, MakesItsTwoControlsAndRefusesOthers) {
  const auto userData = std::filesystem::temp_directory_path() / "kettrin-plugin-userdata";
  std::filesystem::create_directories(userData);
  CMemoryImpl::SetValue("Directory", "UserData", userData.c_str());
  for (const char* id : {"QvControl.CodeComboCtrl.1", "QvControl.SpecialOrder.1"}) {
    ITypeImpl* control = CreateFormControl(id);
    ASSERT_NE(control, nullptr) << id;
    DestroyFormControl(id, control);
  }
  // Checked after both controls are destroyed, so a save made on destruction would be noticed too.
  EXPECT_FALSE(std::filesystem::exists(userData / "LastCode.xml")) << "a combo that never ran keeps nothing";
  std::filesystem::remove_all(userData);
  LogCapture log;
  // This differs from an accepted id only in letter case, so ids are matched exactly.
  EXPECT_EQ(CreateFormControl("QvControl.codecomboctrl.1"), nullptr);
  EXPECT_TRUE(log.Contains("Unknown Control QvControl.codecomboctrl.1"));
  DestroyFormControl("QvControl.SpecialOrder.1", nullptr);
}
