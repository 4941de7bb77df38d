// The memory data source: its rows and columns, find in both directions, and its stable sort
// (checked against Python's sorted) -- and that a quote board of plain cells stays small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>
#include <random>
#include <sstream>

#include "Field.h"
#include "UGCell.h"
#include "UGCtrl.h"
#include "UGMem.h"

namespace {

// A cell holding only its text.
struct Text : CUGCell {
  explicit Text(const char* text) {
    SetPropertyFlags(0);
    _SetText(text);
  }
};

std::string TextAt(CUGMem& mem, int col, long row) {
  CUGCell cell;
  cell.SetPropertyFlags(0);
  if (mem.GetCell(col, row, &cell) != 0) return "<none>";
  const char* text = cell.GetText();
  return text ? text : "";
}

TEST(MemSource, WritingACellMakesTheRowsAndColumnsThatLeadToIt) {
  CUGMem mem;
  Text cell("x");
  EXPECT_EQ(mem.SetCell(3, 2, &cell), 0);
  // Writing to row 2 creates rows 0 to 2, hence a count of 3, although rows 0 and 1 hold no cells.
  EXPECT_EQ(mem.GetNumRows(), 3);
  EXPECT_EQ(TextAt(mem, 3, 2), "x");
  EXPECT_EQ(TextAt(mem, 1, 2), "<none>") << "a record without a cell";
  EXPECT_EQ(TextAt(mem, 0, 0), "<none>");
  Text heading("h");
  mem.SetCell(0, -1, &heading);
  EXPECT_EQ(mem.GetNumRows(), 3) << "heading rows are not counted";
  EXPECT_EQ(TextAt(mem, 0, -1), "h");
}

TEST(MemSource, RowsInsertAndDeleteAndDeletedCellsLeaveEmptyRecords) {
  CUGMem mem;
  for (long r = 0; r < 3; ++r) {
    Text cell(std::to_string(r).c_str());
    mem.SetCell(0, r, &cell);
    mem.SetCell(1, r, &cell);
  }
  // A row past the end cannot be inserted, which gives 1, yet deleting one gives 0 and changes
  // nothing: the count stays at 3.
  EXPECT_EQ(mem.InsertRow(5), 1);
  EXPECT_EQ(mem.DeleteRow(5), 0);
  EXPECT_EQ(mem.GetNumRows(), 3);
  // The rows now read 0, blank, 1, 2. Deleting row 0 below leaves blank, 1, 2, so "1" is found at
  // row 1 again.
  EXPECT_EQ(mem.InsertRow(1), 0);
  EXPECT_EQ(mem.GetNumRows(), 4);
  EXPECT_EQ(TextAt(mem, 0, 1), "<none>");
  EXPECT_EQ(TextAt(mem, 0, 2), "1");
  EXPECT_EQ(mem.DeleteRow(0), 0);
  EXPECT_EQ(TextAt(mem, 0, 1), "1");
  EXPECT_EQ(mem.DeleteCol(1), 0);
  EXPECT_EQ(TextAt(mem, 1, 1), "<none>") << "the last column keeps an empty record";
  EXPECT_EQ(mem.DeleteCell(0, 1), 0);
  EXPECT_EQ(TextAt(mem, 0, 1), "<none>");
  EXPECT_EQ(mem.DeleteCell(0, 40), 1);
  mem.Empty();
  EXPECT_EQ(mem.GetNumRows(), 0);
  // With no rows stored, InsertCol has nothing to insert into and reports 1.
  EXPECT_EQ(mem.InsertCol(0), 1);
}

TEST(MemSource, NearestNonBlankCellToTheLeft) {
  CUGMem mem;
  Text a("a"), b("b");
  CUGCell empty;
  empty.SetPropertyFlags(0);
  mem.SetCell(0, 0, &a);
  mem.SetCell(2, 0, &b);
  mem.SetCell(3, 0, &empty);
  // The search starts to the left of the given column, so the column itself never counts: from 3
  // it finds "b" at 2, and from 2 it passes the missing cell at 1 and finds "a" at 0. `col` is
  // both the start and the result, so it is set again before each call.
  int col = 3;
  EXPECT_EQ(mem.GetPrevNonBlankCol(&col, 0), 0);
  EXPECT_EQ(col, 2);
  col = 2;
  EXPECT_EQ(mem.GetPrevNonBlankCol(&col, 0), 0);
  EXPECT_EQ(col, 0);
  col = 0;
  EXPECT_EQ(mem.GetPrevNonBlankCol(&col, 0), 1);
  col = 1;
  EXPECT_EQ(mem.GetPrevNonBlankCol(&col, 5), 1) << "row not stored";
}

// Every kind of cell comes back with exactly the properties it was written with.
TEST(MemSource, CellsComeBackAsTheyWereWritten) {
  CUGMem mem;
  std::vector<std::function<void(CUGCell&)>> makers = {
      [](CUGCell& c) { c.SetText("plain"); },
      [](CUGCell& c) { c.SetNumber(-12.75); },
      [](CUGCell& c) { c.SetText("a much longer text that is kept on its own"); },
      [](CUGCell& c) { c.SetNumber(3); c.SetNumberDecimals(2); c.SetTextColor(RGB(200, 0, 0)); },
      [](CUGCell& c) { c.SetText("joined"); c.SetJoinInfo(1, 2, 3); },
      [](CUGCell& c) { c.SetText("label"); c.SetLabelText("A,B,"); c.SetMask("999"); c.SetReadOnly(1); },
      [](CUGCell& c) { c.SetBool(1); c.SetBorder(UG_BDR_BTHIN); },
      [](CUGCell& c) { c.SetTime(1, 2, 3, 4, 5, 2006); },
      [](CUGCell& c) { c.SetText("x"); c.SetSignMark("▲"); },
      [](CUGCell& c) { c.SetNumber(5); c.SetText("5 with text"); c.SetDataType(UGCELLDATA_NUMBER); },
  };
  for (std::size_t i = 0; i < makers.size(); ++i) {
    // `written` keeps the flags its constructor sets, while `read` starts with none. A property
    // the source fails to give back therefore shows as a difference in the flags.
    CUGCell written;
    makers[i](written);
    mem.SetCell(static_cast<int>(i), 0, &written);
    CUGCell read;
    read.SetPropertyFlags(0);
    ASSERT_EQ(mem.GetCell(static_cast<int>(i), 0, &read), 0);
    EXPECT_EQ(read.GetPropertyFlags(), written.GetPropertyFlags()) << i;
    EXPECT_EQ(read.GetPropertyFlagsEx(), written.GetPropertyFlagsEx()) << i;
    EXPECT_STREQ(read.GetText(), written.GetText()) << i;
    EXPECT_EQ(read.GetNumber(), written.GetNumber()) << i;
    EXPECT_EQ(read.GetTextColor(), written.GetTextColor()) << i;
    EXPECT_EQ(read.GetReadOnly(), written.GetReadOnly()) << i;
    EXPECT_STREQ(read.GetSignMark(), written.GetSignMark()) << i;
    // Both sets of outputs start at 0, so cells without a join compare equal even if GetJoinInfo
    // writes nothing.
    int s1 = 0, c1 = 0, s2 = 0, c2 = 0;
    long r1 = 0, r2 = 0;
    EXPECT_EQ(read.GetJoinInfo(&s1, &c1, &r1), written.GetJoinInfo(&s2, &c2, &r2)) << i;
    EXPECT_EQ(std::tie(s1, c1, r1), std::tie(s2, c2, r2)) << i;
  }
}

TEST(MemSource, AQuoteBoardOfPlainCellsSharesItsStyles) {
  CUGMem mem;
  CUGCell cell;
  for (long r = 0; r < 2000; ++r)
    for (int c = 0; c < 20; ++c) {
      cell.SetPropertyFlags(0);
      if (c < 2)
        cell._SetText(c == 0 ? "005930" : "Youngyoung Motors");
      else
        cell._SetNumber(r * 1.5 + c);
      mem.SetCell(c, r, &cell);
    }
  // 40,000 cells are written, but only in two shapes, text alone and number alone. The number of
  // styles must follow the shapes and not the cells, and emptying the source must release them.
  EXPECT_EQ(mem.CountWholeCells(), 0);
  EXPECT_LE(mem.CountSharedStyles(), 3);
  mem.Empty();
  EXPECT_EQ(mem.CountSharedStyles(), 0);
}

// ---- find ----------------------------------------------------------------------------------------

class MemFind : public ::testing::Test {
 protected:
  // 3 columns x 4 rows; row 2 is not stored.
  void SetUp() override {
    const char* texts[4][3] = {{"apple", "Pear", ""}, {"plum", "apple pie", "APPLE"}, {}, {"fig", "", "apple"}};
    for (long r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        if (texts[r][c] && *texts[r][c]) {
          // The braces for row 2 leave null pointers, which the check above has to catch before it
          // looks at the first character. Empty strings are passed over as well, so those
          // positions get no cell here.
          Text cell(texts[r][c]);
          mem.SetCell(c, r, &cell);
        }
    CUGCell empty;
    empty.SetPropertyFlags(0);
    // Unlike the other blank positions, (2, 0) gets a stored cell without text, which the searches
    // for an empty string need.
    mem.SetCell(2, 0, &empty);
  }
  // Every hit from a first find on, until one repeats.
  std::vector<std::pair<int, long>> Hits(const char* text, int flags, int col = 0) {
    std::vector<std::pair<int, long>> hits;
    CString find = text;
    long row = 0;
    if (mem.FindFirst(&find, &col, &row, flags) != 0) return hits;
    // FindNext goes on from the hit in `col` and `row` and wraps round at the end, so meeting the
    // first hit again closes the circle. The limit of 20, more than the 12 positions, ends the
    // loop if a search never returns to its first hit.
    while (hits.size() < 20) {
      if (!hits.empty() && hits.front() == std::make_pair(col, row)) break;
      hits.emplace_back(col, row);
      if (mem.FindNext(&find, &col, &row, flags) != 0) break;
    }
    EXPECT_STREQ(find, text) << "the caller's text is left as it is";
    return hits;
  }
  CUGMem mem;
};

TEST_F(MemFind, FindsInBothDirectionsWholeOrPartAndWithoutCase) {
  using Found = std::vector<std::pair<int, long>>;
  const int all = UG_FIND_ALLCOLUMNS, up = UG_FIND_UP, part = UG_FIND_PARTIAL, nocase = UG_FIND_CASEINSENSITIVE;
  EXPECT_EQ(Hits("apple", all), (Found{{0, 0}, {2, 3}}));
  EXPECT_EQ(Hits("apple", all | up), (Found{{2, 3}, {0, 0}}));
  EXPECT_EQ(Hits("apple", all | nocase), (Found{{0, 0}, {2, 1}, {2, 3}}));
  EXPECT_EQ(Hits("apple", all | part), (Found{{0, 0}, {1, 1}, {2, 3}}));
  EXPECT_EQ(Hits("APPLE", all | part | nocase | up), (Found{{2, 3}, {2, 1}, {1, 1}, {0, 0}}));
  // Without UG_FIND_ALLCOLUMNS the search stays in the column it is given. Column 2 also holds
  // "APPLE", which the case-sensitive comparison passes over.
  EXPECT_EQ(Hits("apple", 0, 2), (Found{{2, 3}})) << "one column";
  EXPECT_EQ(Hits("", all), Found{}) << "a whole match never matches an empty cell";
  // Only the first hit is checked, as an empty part matches many cells.
  EXPECT_EQ(Hits("", all | part).front(), std::make_pair(0, 0L)) << "an empty part is in every cell";
  EXPECT_EQ(Hits("kiwi", all), Found{});
}

// ---- sort ----------------------------------------------------------------------------------------

std::vector<std::string> RowsOf(CUGMem& mem, long rows) {
  std::vector<std::string> out;
  for (long r = 0; r < rows; ++r) out.push_back(TextAt(mem, 0, r) + "|" + TextAt(mem, 1, r));
  return out;
}

TEST(MemSort, KeepsTheOrderOfEqualRowsAndTheHeadingsInPlace) {
  CUGMem mem;
  const char* keys[] = {"b", "a", "b", "a", "c"};
  for (long r = 0; r < 5; ++r) {
    Text key(keys[r]), id(std::to_string(r).c_str());
    mem.SetCell(0, r, &key);
    mem.SetCell(1, r, &id);
  }
  Text heading("title");
  mem.SetCell(0, -1, &heading);
  ASSERT_EQ(mem.SortBy(0, UG_SORT_ASCENDING), 0);
  EXPECT_EQ(RowsOf(mem, 5), (std::vector<std::string>{"a|1", "a|3", "b|0", "b|2", "c|4"}));
  EXPECT_EQ(TextAt(mem, 0, -1), "title");
  // This sorts the result of the ascending sort. Equal keys must still keep their order, b|0
  // before b|2; simply reversing the ascending rows would put b|2 first.
  ASSERT_EQ(mem.SortBy(0, UG_SORT_DESCENDING), 0);
  EXPECT_EQ(RowsOf(mem, 5), (std::vector<std::string>{"c|4", "b|0", "b|2", "a|1", "a|3"}));
}

// 1,000 rows of random keys with many repeats: each order equals Python's stable sorted().
TEST(MemSort, AThousandRandomRowsSortAsPythonSortsThem) {
  const char* python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no " << python;
  // The fixed seed gives the same rows on each run of a build. With 1,000 rows and 100 possible
  // keys, about ten rows share each key, so an unstable sort would show.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> key(0, 99), number(-500, 500);
  struct Row {
    CString text;
    double value;
  };
  std::vector<Row> rows;
  std::ostringstream input;
  for (long r = 0; r < 1000; ++r) {
    // Quarters between -125 and 125 are exact in binary and fit the stream's six digits (-124.75
    // needs five), so Python reads back exactly the values sorted here.
    rows.push_back({CString::Formatted("k%02d", key(rng)), number(rng) / 4.0});
    input << r << ' ' << rows.back().text.GetString() << ' ' << rows.back().value << '\n';
  }
  const auto dir = std::filesystem::temp_directory_path() / ("mirrow-sort-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // Python opens them.
  std::ofstream(dir / "rows.txt") << input.str();
  // The script prints one line of row numbers for each of its three keys. The keys must stay in
  // the same order as `sorts` below, because the loop there takes one line per sort. Negating the
  // value gives the descending order and leaves ties in file order.
  std::ofstream(dir / "sort.py") << "import sys\n"
                                    "rows = [l.split() for l in open(sys.argv[1])]\n"
                                    "for key in (lambda r: r[1], lambda r: -float(r[2]), lambda r: (r[1], float(r[2]))):\n"
                                    "    print(' '.join(r[0] for r in sorted(rows, key=key)))\n";
  const std::string command = std::string(python) + " " + (dir / "sort.py").string() + " " + (dir / "rows.txt").string();
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[8192];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  ::pclose(pipe);
  std::filesystem::remove_all(dir);
  std::istringstream lines(output);

  struct Sort {
    std::vector<int> cols;
    int flags;
  };
  const Sort sorts[] = {{{0}, UG_SORT_ASCENDING}, {{1}, UG_SORT_DESCENDING}, {{0, 1}, UG_SORT_ASCENDING}};
  for (const Sort& sort : sorts) {
    // A new source for each sort, so that ties are settled by the original row order, as they are
    // in Python's input, and not by the order an earlier sort left.
    CUGMem mem;
    for (long r = 0; r < 1000; ++r) {
      Text text(rows[r].text), id(std::to_string(r).c_str());
      CUGCell value;
      value.SetPropertyFlags(0);
      value._SetNumber(rows[r].value);
      mem.SetCell(0, r, &text);
      mem.SetCell(1, r, &value);
      // The id travels with its row but is not a sort key; reading this column afterwards gives
      // the order of the rows.
      mem.SetCell(2, r, &id);
    }
    // SortBy is handed a pointer to plain ints, and the vector inside the const `sort` would give
    // only a const one.
    std::vector<int> cols = sort.cols;
    ASSERT_EQ(mem.SortBy(cols.data(), static_cast<int>(cols.size()), sort.flags), 0);
    std::string ids;
    for (long r = 0; r < 1000; ++r) ids += (r ? " " : "") + TextAt(mem, 2, r);
    std::string expected;
    std::getline(lines, expected);
    EXPECT_EQ(ids, expected) << "sort by " << cols.size() << " column(s), flags " << sort.flags;
  }
}

// Whatever the column holds, a sort orders its rows as a stable sort comparing the cells with
// CompareCells (what the grid's sort notification does by default), in both directions.
TEST(MemSort, EveryKindOfColumnSortsAsCompareCellsOrdersItsCells) {
  CField field;  // two values: cells bound to its third and fourth sort last
  field.SetType(FIELD_STRING);
  field.Add("20");
  field.Add("3");
  using Put = std::function<void(CUGCell&)>;
  auto number = [](double v) { return Put([v](CUGCell& c) { c._SetNumber(v); }); };
  auto text = [](const char* t) { return Put([t](CUGCell& c) { c._SetText(t); }); };
  // The functions made here keep a reference to `field`, which must outlive every use of the
  // cases. An index of 2 or 3 lies past the field's two values.
  auto bound = [&field](int index) {
    return Put([&field, index](CUGCell& c) {
      c.SetFieldText(&field);
      c._SetCurIndex(index);
    });
  };
  // The same values kept whole: a colour bound to the field takes them out of the small form.
  auto whole = [&field](Put put) {
    // `put` is captured by value, since the returned function is called long after the parameter
    // has gone.
    return Put([&field, put](CUGCell& c) {
      put(c);
      c.SetFieldForeColor(&field);
    });
  };
  auto yesNo = [](int state) { return Put([state](CUGCell& c) { c.SetBool(state); }); };
  // An empty function marks a row that gets no cell in the sorted column.
  const Put none;
  // Eight bytes of the highest value. Its case sets this text beside seven and nine byte
  // relatives, empty texts and a missing cell, so length and absence have to be told apart as well
  // as content.
  const char* ff8 = "\xff\xff\xff\xff\xff\xff\xff\xff";
  struct Case {
    const char* name;
    std::vector<Put> cells;
  };
  const Case cases[] = {
      {"numbers with ties", {number(3), number(-1), number(3), number(0.5), number(-1), number(3)}},
      {"texts with empty ones", {text("b"), text(""), text("abcdefghij"), text("abcdefghi"), text(""), text("b"), text("\xc3\xa9")}},
      {"rows without a cell", {text("b"), none, text("a"), none, text("a")}},
      {"numbers and texts", {number(10), text("9"), number(2), text("x"), number(10), text("")}},
      {"not a number", {number(2), number(std::nan("")), number(1), number(2)}},
      {"bound past the field's values", {bound(2), bound(0), bound(3), bound(1), bound(0)}},
      {"texts alike in their first eight bytes",
       {text("abcdefghb"), text("abcdefgh"), text("abcdefga"), text("abcdefghab"), text("abcdefgh"), text("abcdefg"),
        text("abcdefghb"), text(""), text("abcdefgh\xff")}},
      {"eight 0xFF bytes and empty texts", {text(""), text(ff8), none, text("\xff\xff\xff\xff\xff\xff\xff"),
                                            text((std::string(ff8) + "a").c_str()), text(ff8), text("")}},
      {"zeros of either sign and infinities",
       {number(0.0), number(-0.0), number(-1), number(HUGE_VAL), number(0.0), number(-HUGE_VAL), number(-0.0)}},
      {"cells bound within the field's values", {bound(1), bound(0), none, bound(1), bound(0)}},
      {"numbers and texts kept whole and small",
       {whole(number(5)), number(2), whole(number(-3)), number(5), whole(number(2))}},
      {"texts kept whole and small", {whole(text("pear")), text("apple"), whole(text("")), text("pear"), none}},
      {"yes/no cells and numbers", {yesNo(1), number(0.5), yesNo(0), number(1), yesNo(1)}},
  };
  for (const Case& c : cases) {
    for (int flags : {UG_SORT_ASCENDING, UG_SORT_DESCENDING}) {
      CUGMem mem;
      std::vector<std::unique_ptr<CUGCell>> cells;
      for (long r = 0; r < static_cast<long>(c.cells.size()); ++r) {
        Text id(std::to_string(r).c_str());
        // Written for every row, so a row without a cell in column 0 still exists and can be
        // recognised after the sort.
        mem.SetCell(1, r, &id);
        if (!c.cells[r]) continue;
        CUGCell cell;
        cell.SetPropertyFlags(0);
        c.cells[r](cell);
        mem.SetCell(0, r, &cell);
      }
      // The reference: the cells as the source gives them back, compared one pair at a time.
      std::vector<CUGCell> loaded(c.cells.size());
      std::vector<long> expected;
      // The reference has to be built before SortBy moves the rows. Cells are loaded back from the
      // source, so both sides judge the stored form, and a missing cell is compared as what
      // GetCell leaves in a cleared one.
      for (long r = 0; r < static_cast<long>(c.cells.size()); ++r) {
        loaded[r].SetPropertyFlags(0);
        mem.GetCell(0, r, &loaded[r]);
        expected.push_back(r);
      }
      // The flags carry the direction into CompareCells, so "less than 0" serves both orders and
      // ties keep rising row numbers. For 3, -1, 3, 0.5, -1, 3 that gives 1 4 3 0 2 5 ascending
      // and 0 2 5 3 1 4 descending. std::stable_sort needs a consistent ordering, so CompareCells
      // has to rank the NaN case without contradictions.
      std::stable_sort(expected.begin(), expected.end(),
                       [&](long a, long b) { return CUGCtrl::CompareCells(&loaded[a], &loaded[b], flags) < 0; });
      ASSERT_EQ(mem.SortBy(0, flags), 0);
      std::vector<long> ids;
      for (long r = 0; r < static_cast<long>(c.cells.size()); ++r) ids.push_back(std::stol(TextAt(mem, 1, r)));
      EXPECT_EQ(ids, expected) << c.name << (flags == UG_SORT_DESCENDING ? ", descending" : ", ascending");
    }
  }
}

// A grid that orders rows its own way is asked for every comparison; the engine's own grid
// class leaves them to the sort.
TEST(MemSort, AGridsOwnSortNotificationDecidesTheOrder) {
  struct LengthFirst : CUGCtrl {
    int OnSortEvaluate(CUGCell* a, CUGCell* b, int) override {
      // Both lengths become int before the subtraction, as unsigned lengths would wrap where the
      // result should be negative. The sort flags are ignored, so this order is the same in either
      // direction.
      return static_cast<int>(std::strlen(a->GetText())) - static_cast<int>(std::strlen(b->GetText()));
    }
  };
  LengthFirst own;
  CUGCtrl plain;
  EXPECT_FALSE(own.SortsWithCompareCells());
  EXPECT_TRUE(plain.SortsWithCompareCells());
  CUGMem mem;
  // The source asks this grid during SortBy, so the grid has to be alive until the sort is done.
  mem.SetGridCtrl(&own);
  const char* texts[] = {"ccc", "a", "bb", "aaaa", "b"};
  for (long r = 0; r < 5; ++r) {
    Text cell(texts[r]);
    mem.SetCell(0, r, &cell);
  }
  ASSERT_EQ(mem.SortBy(0, UG_SORT_ASCENDING), 0);
  std::string order;
  for (long r = 0; r < 5; ++r) order += TextAt(mem, 0, r) + " ";
  // "a" and "b" have the same length and keep their stored order. Sorting by text would give "a
  // aaaa b bb ccc", so this result can come only from the grid's own comparison.
  EXPECT_EQ(order, "a b bb ccc aaaa ");
}

}  // namespace
