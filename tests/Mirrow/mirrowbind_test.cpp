// Grid cells bound to data-source fields: bind keys, rows that follow the data, record binding,
// real-time pushes that repaint and mark only the changed cells, and the marks' three ticks.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "FeedwellImpl.h"
#include "RecordInfo.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "mirrow_ctrl_fixture.h"
#include "platform/display.h"

namespace {

using mirrowtest::GridForm;

std::string Text(CMirrowCtrl* grid, int col, long row) {
  CString text;
  grid->QuickGetText(col, row, &text);
  return text.str();
}

// A form with a data source "DS" (output records Quote and Ticks) and a grid bound to it by the
// keys and values given.
struct BoundGrid {
  GridForm host;
  CFeedwellImpl ds;
  CField* price = nullptr;
  CField* volume = nullptr;
  CField* name = nullptr;
  CMirrowCtrl* grid = nullptr;

  // `cells` is the grid's <cells> block; the field values arrive after the form has loaded.
  explicit BoundGrid(const std::string& binds, const std::string& attributes = "", int values = 25,
                     bool runTime = true, const std::string& cells = "")
      : host(runTime) {
    CRecordInfo* ticks = ds.AddRecord("Ticks", 0, TRUE);
    price = ds.AddField(ticks, "Price", FIELD_STRING);
    volume = ds.AddField(ticks, "Volume", FIELD_STRING);
    name = ds.AddField(ds.AddRecord("Quote", 1, TRUE), "Name", FIELD_STRING);
    price->SetBindingName("Price");
    volume->SetBindingName("Volume");
    ds.SetName("DS");
    host.form.Place(&ds, 1001);
    grid = mirrowtest::LoadGrid(host.form, "<Grid Name=\"Grid1\" Width=\"400\" Height=\"300\" Cols=\"3\" " + attributes +
                                               ">" + cells + "<binds>" + binds + "</binds></Grid>");
    for (int i = 0; i < values; ++i) {
      price->Add(std::to_string(1000 + i).c_str());
      volume->Add(std::to_string(i).c_str());
    }
  }
  ~BoundGrid() {
    mirrowtest::UnloadGrid(host.form, grid);
    host.form.RemoveControl(&ds);
  }
  void Deliver() {
    ds.SetIsNeedFullUpdate(1);
    ds.UpdateField();
  }
};

std::string Bind(const char* key, const char* value) {
  return std::string("<bind key=\"") + key + "\" value=\"" + value + "\" />";
}

TEST(MirrowBindKeys, KeysOutsideTheBodyOrNotOfThreePartsAreRefused) {
  BoundGrid bound("");
  const struct {
    const char* key;
    int result;
  } cases[] = {{"3;0;Text", 0}, {"0;10;Text", 0}, {"-1;0;Text", 0}, {"0;0;Text;x", 0}, {"0;0", 0},
               {"0;0;text", 1}, {"2;9;BackColor", 1}};
  for (const auto& c : cases) EXPECT_EQ(bound.grid->SetBind(c.key, bound.price), c.result) << c.key;
  CUGCell cell;
  bound.grid->GetCell(0, 0, &cell);
  EXPECT_EQ(cell.GetFieldText(), nullptr) << "item names are compared exactly";
  bound.grid->GetCell(2, 9, &cell);
  EXPECT_EQ(cell.GetFieldBackColor(), bound.price);
}

TEST(MirrowBindKeys, ThePointNamesEveryItemOfTheCellUnderIt) {
  BoundGrid bound("");
  RECT rect{};
  bound.grid->GetCellRect(2, 5, &rect);
  CPoint point(rect.left + 3, rect.top + 3);
  ::MapWindowPoints(bound.grid->m_CUGGrid->GetSafeHwnd(), bound.grid->GetSafeHwnd(), &point, 1);
  EXPECT_EQ(bound.grid->FindBindablesByPoint(point), "2;5;Text,2;5;ForeColor,2;5;BackColor,2;5;DrawInfo,2;5;DragDrop");
  CPoint outside(395, 295);
  EXPECT_EQ(bound.grid->FindBindablesByPoint(outside), "");
}

TEST(MirrowBindUpdate, ATemplateCellRunsDownAsManyRowsAsTheFieldHasValues) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price") + Bind("1;0;Text", "DS.Ticks.Volume"));
  bound.Deliver();
  ASSERT_EQ(bound.grid->GetNumberRows(), 25) << "more values than the 10 rows of the form";
  for (long row : {0L, 1L, 9L, 24L}) {
    EXPECT_EQ(Text(bound.grid, 0, row), std::to_string(1000 + row)) << row;
    EXPECT_EQ(Text(bound.grid, 1, row), std::to_string(row)) << row;
  }
  // Fewer values: the rows of the form stay.
  bound.price->RemoveAll();
  bound.volume->RemoveAll();
  bound.price->Add("7");
  bound.Deliver();
  EXPECT_EQ(bound.grid->GetNumberRows(), 10);
  EXPECT_EQ(Text(bound.grid, 0, 0), "7");
}

TEST(MirrowBindUpdate, EndIndexStopsTheRunAndIncIndexSpacesIt) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price"), "", 25, true,
                  "<cells><cell col=\"0\"  row=\"0\" endindex=\"5\" /></cells>");
  bound.Deliver();
  for (long row = 1; row <= 4; ++row) EXPECT_EQ(Text(bound.grid, 0, row), std::to_string(1000 + row));
  CUGCell cell;
  bound.grid->GetCell(0, 5, &cell);
  EXPECT_EQ(cell.GetFieldText(), nullptr) << "row 5 stays unbound";

  // A record of two rows: price above volume, each template stepping two rows per value.
  BoundGrid spaced(Bind("0;0;Text", "DS.Ticks.Price") + Bind("0;1;Text", "DS.Ticks.Volume"), "", 4, true,
                   "<cells><cell col=\"0\"  row=\"0\" startindex=\"1\" incindex=\"2\" />"
                   "<cell col=\"0\"  row=\"1\" startindex=\"1\" incindex=\"2\" /></cells>");
  spaced.Deliver();
  const char* shown[] = {"1001", "1", "1002", "2", "1003", "3", ""};
  for (long row = 0; row < 7; ++row) EXPECT_EQ(Text(spaced.grid, 0, row), shown[row]) << row;
}

// The user sorts by a heading click; replies that follow bring new values in the server's order.
TEST(MirrowBindUpdate, TheUsersSortOutlivesFullUpdates) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price") + Bind("1;0;Text", "DS.Ticks.Volume"), "Rows=\"5\"", 0);
  const auto reply = [&](std::initializer_list<int> prices) {
    bound.price->RemoveAll();
    bound.volume->RemoveAll();
    for (int price : prices) {
      bound.price->Add(std::to_string(price).c_str());
      bound.volume->Add(std::to_string(price / 100).c_str());
    }
    bound.Deliver();
  };
  const auto column = [&](int col) {
    std::string shown;
    for (long row = 0; row < bound.grid->GetNumberRows(); ++row) shown += Text(bound.grid, col, row) + " ";
    return shown;
  };
  const auto arrow = [&] {
    CUGCell heading;
    bound.grid->GetCell(1, -1, &heading);
    return heading.GetCellType() == 4 ? heading.GetCellTypeEx() : 0;
  };
  bound.grid->ShowWindow(SW_SHOW);
  reply({300, 100, 500, 200, 400});
  const auto clickHeading = [&](int x) {
    RECT rect{};
    bound.grid->m_CUGTopHdg->GetCellRect(1, -1, &rect);
    orvex::display::Click(bound.grid->m_CUGTopHdg->GetSafeHwnd(), rect.left + x, (rect.top + rect.bottom) / 2);
    orvex::display::PumpUntilIdle();
  };
  clickHeading(10);
  ASSERT_EQ(column(0), "100 200 300 400 500 ");
  reply({350, 150, 550, 250, 450});
  EXPECT_EQ(column(0), "150 250 350 450 550 ") << "the new values in the order the user chose";
  EXPECT_EQ(column(1), "1 2 3 4 5 ") << "each row's cells stay together";
  EXPECT_EQ(arrow(), 16) << "the arrow stays";
  clickHeading(20);
  reply({360, 160, 560, 260, 460});
  EXPECT_EQ(column(0), "560 460 360 260 160 ");
  EXPECT_EQ(arrow(), 32);
}

TEST(MirrowBindUpdate, VirtualModeBindsTheColumnDefaultAndShowsRowsByIndex) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price"), "VirtualMode=\"1\"");
  bound.Deliver();
  ASSERT_EQ(bound.grid->GetNumberRows(), 25);
  EXPECT_EQ(Text(bound.grid, 0, 17), "1017");
  CUGCell cell;
  bound.grid->GetColDefault(0, &cell);
  EXPECT_EQ(cell.GetFieldText(), bound.price);
  EXPECT_EQ(bound.grid->GetCellStore().GetCell(0, 17, &cell), 1) << "no cell is stored per row";

  bound.grid->ShowWindow(SW_SHOW);
  bound.price->SetAtReal(17, "17");
  bound.price->SetAtReal(25, "25");
  bound.ds.UpdateFieldReal(0);
  EXPECT_EQ(bound.grid->GetNumberRows(), 26);
  EXPECT_EQ(Text(bound.grid, 0, 25), "25");
  bound.ds.UpdateFieldReal(0);
  ASSERT_EQ(bound.grid->GetAutoUpdateCells().size(), 2u) << "both changed rows are marked";
}

// A full update after values were inserted, appended or removed leaves every cell as a grid
// that takes all the values at once: the pass over the cells may go on from the last row only
// where that gives the same cells.
TEST(MirrowBindUpdate, AFullUpdateAfterValuesMovedLeavesTheCellsOfAFirstUpdate) {
  const std::string twoColumns = Bind("0;0;Text", "DS.Ticks.Price") + Bind("1;0;Text", "DS.Ticks.Volume");
  const struct {
    const char* what;
    std::string binds, cells;
    std::function<void(CField&)> change;
    int values = 25;
    std::function<void(CField&)> then = [](CField&) {};  // before a second full update
  } cases[] = {
      {"nothing changed", twoColumns, "", [](CField&) {}},
      {"a value inserted first", twoColumns, "", [](CField& f) { f.InsertAt(0, "x"); }},
      {"a value inserted in the middle", twoColumns, "", [](CField& f) { f.InsertAt(12, "x"); }},
      {"a value appended", twoColumns, "", [](CField& f) { f.Add("x"); }},
      {"many values appended", twoColumns, "",
       [](CField& f) {
         for (int i = 0; i < 30; ++i) f.Add(std::to_string(i).c_str());
       }},
      {"the first value removed", twoColumns, "", [](CField& f) { f.RemoveAt(0, 1); }},
      {"many values removed", twoColumns, "", [](CField& f) { f.RemoveAt(3, 20); }},
      {"a run that ends", twoColumns, "<cells><cell col=\"0\" row=\"0\" endindex=\"5\" /></cells>",
       [](CField& f) { f.InsertAt(0, "x"); }},
      {"a run that ends above another, values removed and appended",
       Bind("0;0;Text", "DS.Ticks.Price") + Bind("0;9;Text", "DS.Ticks.Volume"),
       "<cells><cell col=\"0\" row=\"0\" endindex=\"9\" /></cells>", [](CField& f) { f.RemoveAt(0, 20); }, 25,
       [](CField& f) {
         for (int i = 0; i < 10; ++i) f.Add(std::to_string(i).c_str());
       }},
      {"values removed, then more appended", twoColumns, "", [](CField& f) { f.RemoveAt(0, 10); }, 25,
       [](CField& f) {
         for (int i = 0; i < 4; ++i) f.Add(std::to_string(i).c_str());
       }},
      {"templates one under the other", twoColumns + Bind("0;3;Text", "DS.Ticks.Volume"),
       "<cells><cell col=\"0\" row=\"0\" endindex=\"2\" /></cells>", [](CField& f) { f.Add("x"); }},
      {"a record of two rows, stepping two", Bind("0;0;Text", "DS.Ticks.Price") + Bind("0;1;Text", "DS.Ticks.Volume"),
       "<cells><cell col=\"0\" row=\"0\" incindex=\"2\" /><cell col=\"0\" row=\"1\" incindex=\"2\" /></cells>",
       [](CField& f) { f.Add("x"); }},
      {"a template two rows above the last, stepping two", Bind("0;8;Text", "DS.Ticks.Price"),
       "<cells><cell col=\"0\" row=\"8\" incindex=\"2\" /></cells>",
       [](CField& f) {
         for (int i = 0; i < 5; ++i) f.Add(std::to_string(i).c_str());
       },
       2},
  };
  const auto fieldName = [](const BoundGrid& b, IField* field) {
    return field == b.price ? "price" : field == b.volume ? "volume" : field ? "other" : "";
  };
  for (const auto& c : cases) {
    BoundGrid updated(c.binds, "", c.values, true, c.cells);
    updated.Deliver();
    updated.grid->Livetick(0);
    c.change(*updated.price);
    c.change(*updated.volume);
    updated.Deliver();
    c.then(*updated.price);
    c.then(*updated.volume);
    updated.Deliver();
    BoundGrid fresh(c.binds, "", 0, true, c.cells);
    for (int i = 0; i < updated.price->GetCount(); ++i) fresh.price->Add(updated.price->GetAtStr(i));
    for (int i = 0; i < updated.volume->GetCount(); ++i) fresh.volume->Add(updated.volume->GetAtStr(i));
    // A cell written again, as it was: the grid no longer knows its cells as its last pass left
    // them and passes over every one.
    CUGCell unbound;
    fresh.grid->GetCell(2, 0, &unbound);
    fresh.grid->SetCell(2, 0, &unbound);
    fresh.Deliver();
    ASSERT_EQ(updated.grid->GetNumberRows(), fresh.grid->GetNumberRows()) << c.what;
    for (int col = 0; col < 3; ++col) {
      for (long row = 0; row < fresh.grid->GetNumberRows(); ++row) {
        CUGCell a, b;
        updated.grid->GetCell(col, row, &a);
        fresh.grid->GetCell(col, row, &b);
        const std::string where = std::string(c.what) + ", col " + std::to_string(col) + " row " + std::to_string(row);
        ASSERT_EQ(fieldName(updated, a.IsPropertySetEx(UGCELLEX_FIELDTEXT_SET) ? a.GetFieldText() : nullptr),
                  fieldName(fresh, b.IsPropertySetEx(UGCELLEX_FIELDTEXT_SET) ? b.GetFieldText() : nullptr))
            << where;
        EXPECT_EQ(a.GetCurIndex(), b.GetCurIndex()) << where;
        EXPECT_EQ(a.GetStartIndex(), b.GetStartIndex()) << where;
        EXPECT_EQ(a.GetEndIndex(), b.GetEndIndex()) << where;
        EXPECT_EQ(Text(updated.grid, col, row), Text(fresh.grid, col, row)) << where;
      }
    }
  }
}

TEST(MirrowBindUpdate, AnIncrementBelowOneStepsOneRow) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price"), "", 3, true,
                  "<cells><cell col=\"0\"  row=\"0\" incindex=\"0\" /></cells>");
  bound.Deliver();
  EXPECT_EQ(Text(bound.grid, 0, 2), "1002");
}

TEST(MirrowBindUpdate, ARecordBindingFillsOneColumnPerField) {
  BoundGrid bound("", "BindType=\"1\" Feedwell=\"DS\" Record=\"Ticks\"");
  EXPECT_EQ(bound.grid->GetNumberCols(), 2);
  EXPECT_EQ(Text(bound.grid, 1, -1), "") << "a form that loads keeps its own titles";
  EXPECT_EQ(bound.grid->SetBind(&bound.ds), 1);
  EXPECT_EQ(Text(bound.grid, 1, -1), "Volume");
  bound.Deliver();
  EXPECT_EQ(bound.grid->GetNumberRows(), 25);
  EXPECT_EQ(Text(bound.grid, 0, 3), "1003");
  EXPECT_EQ(Text(bound.grid, 1, 24), "24");
}

TEST(MirrowBindUpdate, TheDesignerTitlesTheColumnWithTheFieldsBindingName) {
  BoundGrid bound(Bind("1;0;Text", "DS.Ticks.Volume"), "", 25, false);
  EXPECT_EQ(Text(bound.grid, 1, -1), "Volume");
  CUGCell cell;
  bound.grid->GetCell(1, 0, &cell);
  EXPECT_EQ(cell.GetFieldText(), nullptr) << "cells are bound at run time only";
}

class MirrowLivetick : public ::testing::Test {
 protected:
  BoundGrid bound{Bind("0;0;Text", "DS.Ticks.Price") + Bind("1;0;Text", "DS.Ticks.Volume")};
  void SetUp() override {
    bound.Deliver();
    ASSERT_EQ(bound.grid->GetNumberRows(), 25);
  }
  void Tick() { ::SendMessage(bound.grid->GetSafeHwnd(), WM_TIMER, CMirrowCtrl::kMarkTimer, 0); }
};

TEST_F(MirrowLivetick, AChangedCellIsMarkedForThreeTicks) {
  bound.price->SetAtReal(2, "2002");
  bound.ds.UpdateFieldReal(0);
  ASSERT_EQ(bound.grid->GetAutoUpdateCells().size(), 1u);
  EXPECT_EQ(bound.grid->GetAutoUpdateCells()[0].row, 2);
  EXPECT_EQ(Text(bound.grid, 0, 2), "2002");
  // A second push to the same cell before the mark runs out keeps the one record.
  bound.price->SetAtReal(2, "3002");
  bound.ds.UpdateFieldReal(0);
  EXPECT_EQ(bound.grid->GetAutoUpdateCells().size(), 1u);
  Tick();
  Tick();
  EXPECT_TRUE(bound.price->IsRealTimeChanged(2));
  Tick();
  EXPECT_FALSE(bound.price->IsRealTimeChanged(2)) << "cleared on the third tick";
  EXPECT_TRUE(bound.grid->GetAutoUpdateCells().empty());
}

TEST_F(MirrowLivetick, AMarkedCellShowsTheChangeColourUntilItExpires) {
  bound.grid->ShowWindow(SW_SHOW);
  bound.price->SetAtReal(4, "99");
  bound.ds.UpdateFieldReal(0);
  RECT rect{};
  bound.grid->GetCellRect(0, 4, &rect);
  const HWND area = bound.grid->m_CUGGrid->GetSafeHwnd();
  const COLORREF marked = orvex::display::Capture(area, true)->GetPixel(rect.right - 3, rect.top + 3);
  const COLORREF plain = orvex::display::Capture(area, true)->GetPixel(rect.right - 3, rect.bottom + 3);
  EXPECT_NE(marked, plain);
  for (int i = 0; i < CMirrowCtrl::kMarkTicks; ++i) Tick();
  EXPECT_EQ(orvex::display::Capture(area, true)->GetPixel(rect.right - 3, rect.top + 3), plain);
}

TEST_F(MirrowLivetick, TheGridsOwnTimerClearsTheMark) {
  bound.grid->ShowWindow(SW_SHOW);
  bound.price->SetAtReal(6, "66");
  bound.ds.UpdateFieldReal(0);
  ASSERT_EQ(bound.grid->GetAutoUpdateCells().size(), 1u);
  EXPECT_TRUE(orvex::display::PumpUntil([&] { return bound.grid->GetAutoUpdateCells().empty(); }, 5000));
  EXPECT_FALSE(bound.price->IsRealTimeChanged(6));
}

TEST_F(MirrowLivetick, AHiddenGridClearsChangesAtOnce) {
  bound.grid->ShowWindow(SW_HIDE);
  bound.price->SetAtReal(1, "1");
  bound.ds.UpdateFieldReal(0);
  EXPECT_TRUE(bound.grid->GetAutoUpdateCells().empty());
  EXPECT_FALSE(bound.price->IsRealTimeChanged(1));
}

TEST_F(MirrowLivetick, NewValuesAddRowsExceptInTableMode) {
  bound.price->SetAtReal(25, "1025");
  bound.volume->SetAtReal(25, "25");
  bound.ds.UpdateFieldReal(0);
  ASSERT_EQ(bound.grid->GetNumberRows(), 26);
  EXPECT_EQ(Text(bound.grid, 0, 25), "1025");
  EXPECT_EQ(Text(bound.grid, 1, 25), "25");

  bound.grid->GetTypeInfo("TableMode")->setPropAsString(bound.grid, u"1");
  bound.price->SetAtReal(26, "1026");
  bound.ds.UpdateFieldReal(0);
  EXPECT_EQ(bound.grid->GetNumberRows(), 26);
}

// A field that notes which of its values a grid asks about; one that does not list its changes
// has the grid ask every value it shows, as a grid that reads every cell.
class CountingField : public CField {
 public:
  int IsRealTimeChanged(int index) override {
    asked.insert(index);
    return CField::IsRealTimeChanged(index);
  }
  int GetRealChanges(unsigned long long* mark, int* indexes, int capacity) override {
    return lists ? CField::GetRealChanges(mark, indexes, capacity) : -1;
  }
  std::set<int> asked;
  bool lists = true;
};

// A grid whose column 0 shows a counting field's 40 values, one a row (or, in VirtualMode, the
// rows straight from the field), ticked once so that it knows its cells.
struct CountedGrid {
  BoundGrid bound;
  CountingField price;
  explicit CountedGrid(const std::string& attributes, bool lists = true) : bound("", attributes) {
    price.lists = lists;
    for (int i = 0; i < 40; ++i) price.Add(std::to_string(1000 + i).c_str());
    bound.grid->SetBind("0;0;Text", &price);
    bound.grid->ShowWindow(SW_SHOW);
    bound.grid->Livetick(0);
  }
  CMirrowCtrl* grid() { return bound.grid; }
  // The row showing the value, or -1.
  long RowOf(int index) {
    CUGCell cell;
    for (long row = 0; row < grid()->GetNumberRows(); ++row) {
      grid()->GetCell(0, row, &cell);
      if (cell.GetFieldText() == &price && cell.BoundIndex() == index) return row;
    }
    return -1;
  }
  // The marked cells, as (row, index of the value the cell shows now).
  std::set<std::pair<long, int>> Marks() {
    std::set<std::pair<long, int>> marks;
    for (const auto& record : grid()->GetAutoUpdateCells()) {
      CUGCell cell;
      grid()->GetBoundCell(record.col, record.row, &cell);
      const int index = grid()->FieldIndex(cell, record.row);
      marks.emplace(record.row, index);
      EXPECT_EQ(record.index, index) << "a mark stays on its value's cell at row " << record.row;
    }
    return marks;
  }
};

// Pushes to a few values mark exactly their cells and ask the field about no other value, also
// after rows were sorted, inserted, deleted or added between the updates.
TEST(MirrowLivetickChanges, APushAsksAndMarksOnlyTheChangedValues) {
  const struct {
    const char* what;
    const char* attributes;
    std::function<void(CountedGrid&)> between;
    int added = -1;  // a value pushed between the updates, past the rows there were
  } cases[] = {
      {"no rows moved", "", [](CountedGrid&) {}},
      {"rows sorted", "",
       [](CountedGrid& g) { g.grid()->GetCellStore().SortBy(0, UG_SORT_DESCENDING); }},
      // In TableMode the grid keeps the rows it has whatever the field holds.
      {"a row inserted", "",
       [](CountedGrid& g) {
         g.grid()->GetTypeInfo("TableMode")->setPropAsString(g.grid(), u"1");
         g.grid()->InsertRow(5);
       }},
      {"a row deleted", "",
       [](CountedGrid& g) {
         g.grid()->GetTypeInfo("TableMode")->setPropAsString(g.grid(), u"1");
         g.grid()->DeleteRow(2);
       }},
      {"values added", "",
       [](CountedGrid& g) {
         g.price.SetAtReal(40, "1040");
         g.grid()->Livetick(0);
       },
       40},
      {"VirtualMode", "VirtualMode=\"1\"", [](CountedGrid&) {}},
  };
  for (const auto& c : cases) {
    CountedGrid g(c.attributes);
    // A first push, marked before rows move: its mark must follow its cell.
    g.price.SetAtReal(30, "30");
    g.grid()->Livetick(0);
    c.between(g);
    const bool virtualMode = std::string(c.attributes).find("Virtual") != std::string::npos;
    const long firstRow = virtualMode ? 30 : g.RowOf(30);
    g.price.asked.clear();
    g.price.SetAtReal(7, "7");
    g.price.SetAtReal(21, "21");
    g.price.SetAtReal(7, "77");
    g.grid()->Livetick(0);
    std::set<int> pushed{7, 21};
    std::set<std::pair<long, int>> marked{{firstRow, 30}};
    if (c.added >= 0) pushed.insert(c.added);
    for (const int index : pushed) marked.emplace(virtualMode ? index : g.RowOf(index), index);
    EXPECT_EQ(g.price.asked, pushed) << c.what;
    EXPECT_EQ(g.Marks(), marked) << c.what;
    const long row7 = virtualMode ? 7 : g.RowOf(7);
    EXPECT_EQ(Text(g.grid(), 0, row7), "77") << c.what;
  }
}

// Values inserted or removed before a full update, rows of the grid inserted or deleted, a cell
// bound again: the next pushes leave the marks and texts of a grid that asks every value it
// shows, at the first, a middle and the last row, many at once, and in VirtualMode.
TEST(MirrowLivetickChanges, RowsThatComeAndGoLeaveTheMarksOfAGridThatAsksEveryValue) {
  const auto tableMode = [](CountedGrid& g) { g.grid()->GetTypeInfo("TableMode")->setPropAsString(g.grid(), u"1"); };
  const struct {
    const char* what;
    const char* attributes;
    std::function<void(CountedGrid&)> between;
  } cases[] = {
      {"a value inserted first", "", [](CountedGrid& g) { g.price.InsertAt(0, "x"); }},
      {"a value inserted in the middle", "", [](CountedGrid& g) { g.price.InsertAt(20, "x"); }},
      {"a value appended", "", [](CountedGrid& g) { g.price.Add("x"); }},
      {"many values inserted", "",
       [](CountedGrid& g) {
         for (int i = 0; i < 25; ++i) g.price.InsertAt(i % 2 ? 0 : 10, std::to_string(i).c_str());
       }},
      {"the first value removed", "", [](CountedGrid& g) { g.price.RemoveAt(0, 1); }},
      {"a value in the middle removed", "", [](CountedGrid& g) { g.price.RemoveAt(20, 1); }},
      {"the last value removed", "", [](CountedGrid& g) { g.price.RemoveAt(39, 1); }},
      {"many values removed", "", [](CountedGrid& g) { g.price.RemoveAt(5, 20); }},
      {"rows inserted first, in the middle and last", "",
       [&](CountedGrid& g) {
         tableMode(g);
         for (long row : {0L, 20L, g.grid()->GetNumberRows()}) g.grid()->InsertRow(row);
       }},
      {"rows deleted first, in the middle and last", "",
       [&](CountedGrid& g) {
         tableMode(g);
         for (long row : {0L, 20L, g.grid()->GetNumberRows() - 1}) g.grid()->DeleteRow(row);
       }},
      {"many rows deleted", "",
       [&](CountedGrid& g) {
         tableMode(g);
         for (int i = 0; i < 15; ++i) g.grid()->DeleteRow(3);
       }},
      // The values shown again three rows lower in another column, the one marked before too.
      {"a cell bound again", "", [](CountedGrid& g) { g.grid()->SetBind("1;3;Text", &g.price); }},
      {"VirtualMode, a value inserted first", "VirtualMode=\"1\"", [](CountedGrid& g) { g.price.InsertAt(0, "x"); }},
      {"VirtualMode, a value removed", "VirtualMode=\"1\"", [](CountedGrid& g) { g.price.RemoveAt(20, 1); }},
  };
  for (const auto& c : cases) {
    CountedGrid g(c.attributes), everyValue(c.attributes, false);
    for (CountedGrid* grid : {&g, &everyValue}) {
      // A push marked before the rows change.
      grid->price.SetAtReal(30, "30");
      grid->grid()->Livetick(0);
      c.between(*grid);
      // The full update a data source sends after its values moved.
      grid->grid()->Livetick(1);
      grid->price.SetAtReal(7, "7");
      grid->price.SetAtReal(21, "21");
      grid->price.SetAtReal(7, "77");
      grid->grid()->Livetick(0);
    }
    ASSERT_EQ(g.grid()->GetNumberRows(), everyValue.grid()->GetNumberRows()) << c.what;
    EXPECT_EQ(g.Marks(), everyValue.Marks()) << c.what;
    EXPECT_GE(g.Marks().size(), 2u) << c.what;
    for (long row = 0; row < g.grid()->GetNumberRows(); ++row)
      ASSERT_EQ(Text(g.grid(), 0, row), Text(everyValue.grid(), 0, row)) << c.what << ", row " << row;
  }
}

// When a field changed more values than it lists, every cell is asked, as before: the same cells
// are marked as a grid that read each of them.
TEST(MirrowLivetickChanges, AFieldThatCannotListItsChangesHasEveryCellAsked) {
  CountedGrid g("");
  g.grid()->GetCellStore().SortBy(0, UG_SORT_DESCENDING);
  g.grid()->Livetick(0);
  for (int i = 0; i <= CField::kRealChangesKept; ++i)
    g.price.SetAtReal(i % 3 == 0 ? 2 : 11 + i % 2, std::to_string(i).c_str());
  g.price.SetAtReal(35, "35");
  g.price.asked.clear();
  g.grid()->Livetick(0);
  EXPECT_EQ(g.price.asked.size(), 40u) << "every value asked";
  std::set<std::pair<long, int>> flagged;
  for (int index = 0; index < 40; ++index)
    if (g.price.CField::IsRealTimeChanged(index)) flagged.emplace(g.RowOf(index), index);
  EXPECT_EQ(flagged.size(), 4u);
  EXPECT_EQ(g.Marks(), flagged);
}

}  // namespace

namespace {

TEST(MirrowBindEvents, ClicksOnABoundCellNameItsFieldAndValue) {
  BoundGrid bound(Bind("0;0;Text", "DS.Ticks.Price"), "", 5);
  bound.Deliver();
  ASSERT_TRUE(bound.host.engine->LoadScript(
      "def Grid1_OnFieldClicked(self, name, index):\n"
      "    self.Tooltip = (self.Tooltip or '') + 'click %s %d;' % (name, index)\n"
      "def Grid1_OnFieldDoubleClicked(self, name, index):\n"
      "    self.Tooltip = (self.Tooltip or '') + 'dbl %s %d;' % (name, index)\n"));
  ASSERT_TRUE(bound.host.engine->Run(nullptr));
  bound.grid->OnLClicked(0, 3, 1, nullptr, nullptr, 0);
  bound.grid->OnDClicked(0, 4, nullptr, nullptr, 0);
  bound.grid->OnLClicked(1, 3, 1, nullptr, nullptr, 0);  // an unbound cell: no field event
  bound.grid->OnLClicked(0, -1, 1, nullptr, nullptr, 0);  // a heading: no body event
  EXPECT_EQ(bound.grid->GetTypeInfo("Tooltip")->GetPropText(bound.grid), "click Ticks.Price 3;dbl Ticks.Price 4;");
}

TEST(MirrowBindEvents, TheSortColumnFollowsMovedColumns) {
  const struct {
    int sortCol, from, to, expected;
  } cases[] = {{2, 2, 4, 4}, {3, 1, 4, 2}, {2, 4, 1, 3}, {0, 2, 4, 0}, {2, -1, 1, 2}};
  for (const auto& c : cases) {
    CMirrowCtrl grid;
    grid.OnSetup();
    // Column 0, the first sort column, moved to where the case wants the sort column.
    grid.OnColSwapped(0, c.sortCol);
    ASSERT_EQ(grid.GetSortCol(), c.sortCol);
    grid.OnColSwapped(c.from, c.to);
    EXPECT_EQ(grid.GetSortCol(), c.expected) << c.sortCol << " " << c.from << "->" << c.to;
  }
}

}  // namespace
