// The record layout grid's double clicks, made with the mouse through the display's input as a
// user makes them, in the request generator on a request file: the "record" cell of a record row
// opens the record information dialog (and its "..." the field picker), the "Format" cell of a
// field row the string format dialog. What OK changed is in the request file Save writes; after
// Cancel the file keeps what it had.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "ListGrid.h"
#include "Memory/MemoryImpl.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "pemberth_fixture.h"
#include "platform/listview.h"
#include "support/FakeApplication.h"

using namespace pemberth_test;
namespace fs = std::filesystem;
namespace display = orvex::display;

namespace {

constexpr int kGrid = 4004;
constexpr int kSave = 4026;
// The record information dialog.
constexpr int kRecordName = 1000;
constexpr int kLengthTypes = 1010;
constexpr int kLength = 1009;
constexpr int kPick = 4004;
// The field picker's record list and the string format dialog's left grid.
constexpr int kPickerList = 4005;
constexpr int kSteps = 1023;

const char kDefinition[] =
    "<?xml version=\"1.0\"?>\n"
    "<definition Name=\"Orders\" Description=\"open orders\">\n"
    "  <input><record Name=\"InRec\" Single=\"1\"><field Name=\"Code\" Type=\"1\" Length=\"6\"/>"
    "<field Name=\"Count\" Type=\"2\" Length=\"4\"/></record></input>\n"
    "  <output><record Name=\"OutRec\" Single=\"0\"><field Name=\"Price\" Type=\"2\" Length=\"9\" Format=\"COMMA(3)\"/>"
    "</record></output>\n"
    "</definition>\n";

// Rows of the grid on that definition.
constexpr int kOutRecRow = 5;
constexpr int kPriceRow = 6;
constexpr int kTypeColumn = 0;
constexpr int kFormatColumn = 5;
// Rows of the field picker: "input record", Code, Count, "output record", Price.
constexpr int kCountRow = 2;

// Dialogs asked for by ID come from the library, as the application hands them out.
class LibraryApplication : public FakeApplication {
 public:
  IComDialog* CreateComDialog(const char* id, int, CWnd* parent) override { return Dialogs().create(id, parent); }
  void DestroyComDialog(const char* id, IComDialog* dialog, int) override { Dialogs().destroy(id, dialog); }
};

CListGrid& Grid(HWND dialog) { return *static_cast<CListGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, kGrid))); }

void DoubleClickAt(HWND window, CPoint point) {
  display::Click(window, point.x, point.y);
  display::Click(window, point.x, point.y);
  display::PumpUntilIdle();
}

// The middle of a cell of a report list; column 0 is the label, past the row's indentation.
CPoint CellCentre(CListCtrl& list, int row, int column) {
  CRect cell;
  if (column == 0) list.GetItemRect(row, cell, LVIR_LABEL);
  else list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
  return cell.CenterPoint();
}

// A UTF-16 file with byte-order mark as the process's text.
std::string ReadUtf16File(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return {};
  std::u16string wide;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return CString(wide).str();
}

// The line of the request file that starts the named record or field.
std::string LineOf(const std::string& file, const std::string& element, const std::string& name) {
  std::smatch found;
  const std::regex line("<" + element + " Name=\"" + name + "\"[^\\r\\n]*");
  return std::regex_search(file, found, line) ? found.str() : "";
}

class RecordLayoutGestures : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_dir = Env().scratch / "gestures";
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_oldDir = CMemoryImpl::GetValue("Directory", "Request");
    CMemoryImpl::SetValue("Directory", "Request", m_dir.string().c_str());
  }
  void TearDown() override {
    DialogTest::TearDown();
    CMemoryImpl::SetValue("Directory", "Request", m_oldDir);
    fs::remove_all(m_dir);
  }
  // The request generator on a fresh copy of the request file: `edit` drives it, then Save
  // writes the file and Close ends it. The saved file's text.
  std::string SaveAfter(const std::function<void(HWND)>& edit) {
    std::ofstream(m_dir / "orders.xml", std::ios::trunc) << kDefinition;
    IComDialog* generator = Dialogs().create("Pemberth.RequestGenDlg.1", nullptr);
    EXPECT_NE(generator, nullptr);
    if (!generator) return "";
    generator->SetValuePtr("Application", &m_application);
    generator->SetValueString("", "\\orders.xml");
    OnceShown([&](HWND dialog) {
      edit(dialog);
      ClickItem(dialog, kSave);
      ClickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(generator->DoModalDlg(), IDCANCEL);
    Dialogs().destroy("Pemberth.RequestGenDlg.1", generator);
    return ReadUtf16File(m_dir / "orders.xml");
  }

  LibraryApplication m_application;
  fs::path m_dir;
  CString m_oldDir;
};

// A click on a cell of a field row selects the row and focuses the cell, whatever the row held
// before, and typed keys edit that cell (Enter ends the edit); the edit reaches the saved file.
// The click's column is any of the row's: the indentation of the "Type" cell belongs to the row.
TEST_F(RecordLayoutGestures, AClickSelectsTheRowAndTypingEditsTheClickedCell) {
  struct Case {
    int row;
    int column;
    const char* typed;
    const char* name;   // the field's name after the edit
    const char* field;  // its saved line
  } cases[] = {
      {3, 2, "Qty", "Qty", "<field Name=\"Qty\" Type=\"2\" Length=\"4\" />"},
      {kPriceRow, 4, "12x", "Price", "<field Name=\"Price\" Type=\"2\" Length=\"12\" Format=\"COMMA(3)\" />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int selected = -1, focused = -1, indentSelects = -1;
    const std::string saved = SaveAfter([&](HWND dialog) {
      CListGrid& grid = Grid(dialog);
      // First the row above through its indentation, where the tree's lines are drawn.
      CRect above;
      grid.GetItemRect(c.row - 1, above, LVIR_BOUNDS);
      display::Click(grid.m_hWnd, above.left + 4, above.CenterPoint().y);
      Pump();
      indentSelects = grid.GetSelectedRow();
      const CPoint cell = CellCentre(grid, c.row, c.column);
      display::Click(grid.m_hWnd, cell.x, cell.y);
      Pump();
      selected = grid.GetSelectedRow();
      focused = grid.GetFocusColumn();
      Capture(dialog, "designer-record-layout-clicked");
      display::Text(c.typed);
      Pump();
      display::KeyPress(VK_RETURN);
      Pump();
    });
    EXPECT_EQ(indentSelects, c.row - 1);
    EXPECT_EQ(selected, c.row);
    EXPECT_EQ(focused, c.column);
    EXPECT_EQ(LineOf(saved, "field", c.name), c.field) << saved;
  }
}

// The record information dialog on OutRec: "Field" as its length type, a new name, and its
// length field picked with the field picker by a double click on Count (`pick`) or the picker
// cancelled; then OK or Cancel. What the dialog's length edit showed after the picker, and the
// record's row afterwards, are kept in `seen`.
struct RecordEdit {
  bool pick;
  int close;
};
struct Seen {
  CString length;
  std::vector<CString> row;
};

std::function<void(HWND)> EditOutRec(const RecordEdit& edit, Seen& seen) {
  return [&edit, &seen](HWND dialog) {
    CListGrid& grid = Grid(dialog);
    OnceShown([&edit, &seen](HWND record) {
      ::SetFocus(::GetDlgItem(record, kLengthTypes));
      display::KeyPress(VK_DOWN);  // "Don't Care" to "Field"
      display::PumpUntilIdle();
      TypeInto(record, kRecordName, "Fills");
      OnceShown([&edit](HWND picker) {
        CListCtrl& list = *static_cast<CListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(picker, kPickerList)));
        Capture(picker, "designer-field-picker");
        ExpectLabelsOnFace(picker);
        if (edit.pick) DoubleClickAt(list.m_hWnd, CellCentre(list, kCountRow, 0));
        else ClickItem(picker, IDCANCEL);
      });
      ClickItem(record, kPick);
      seen.length = TextOf(::GetDlgItem(record, kLength));
      Capture(record, "designer-record-information");
      ExpectLabelsOnFace(record);
      ClickItem(record, edit.close);
    });
    DoubleClickAt(grid.m_hWnd, CellCentre(grid, kOutRecRow, kTypeColumn));
    for (int column = 1; column <= 4; ++column) seen.row.push_back(grid.GetItemText(kOutRecRow, column));
  };
}

TEST_F(RecordLayoutGestures, RecordCellOpensRecordInformationAndItsFieldPickerAndOkReachesTheFile) {
  Seen seen;
  const RecordEdit edit{true, IDOK};
  const std::string saved = SaveAfter(EditOutRec(edit, seen));
  EXPECT_EQ(seen.length, "InRec.Count");
  EXPECT_EQ(seen.row, (std::vector<CString>{"Fills", "Array", "Field", "InRec.Count"}));
  EXPECT_EQ(LineOf(saved, "record", "Fills"), "<record Name=\"Fills\" Single=\"0\" LenType=\"1\" LenField=\"InRec.Count\">")
      << saved;
  EXPECT_EQ(LineOf(saved, "record", "OutRec"), "");
}

TEST_F(RecordLayoutGestures, CancelledRecordInformationLeavesTheRecordAsItWas) {
  for (const bool pick : {true, false}) {
    Seen seen;
    const RecordEdit edit{pick, IDCANCEL};
    const std::string saved = SaveAfter(EditOutRec(edit, seen));
    EXPECT_EQ(seen.length, pick ? "InRec.Count" : "") << "a cancelled picker picks nothing";
    EXPECT_EQ(seen.row, (std::vector<CString>{"OutRec", "Array", "Don't Care", ""}));
    EXPECT_EQ(LineOf(saved, "record", "OutRec"), "<record Name=\"OutRec\" Single=\"0\">") << saved;
  }
}

// The string format dialog on Price's "Format" cell: TRIM added by a double click on its row,
// then OK or Cancel.
std::function<void(HWND)> EditPriceFormat(int close, CString& opened, CString& shown) {
  return [close, &opened, &shown](HWND dialog) {
    CListGrid& grid = Grid(dialog);
    OnceShown([close, &opened](HWND format) {
      CUGCtrl& steps = *dynamic_cast<CUGCtrl*>(CWnd::FromHandle(::GetDlgItem(format, kSteps)));
      RECT trim{};
      steps.GetCellRect(0, 0, &trim);
      const HWND cells = steps.m_CUGGrid->m_hWnd;
      DoubleClickAt(cells, CPoint((trim.left + trim.right) / 2, (trim.top + trim.bottom) / 2));
      opened = TextOf(format);
      Capture(format, "designer-string-format");
      ExpectLabelsOnFace(format);
      ClickItem(format, close);
    });
    DoubleClickAt(grid.m_hWnd, CellCentre(grid, kPriceRow, kFormatColumn));
    shown = grid.GetItemText(kPriceRow, kFormatColumn);
  };
}

TEST_F(RecordLayoutGestures, FormatCellOpensStringFormatAndOnlyOkReachesTheFile) {
  for (const int close : {IDOK, IDCANCEL}) {
    CString opened, shown;
    const std::string saved = SaveAfter(EditPriceFormat(close, opened, shown));
    EXPECT_EQ(opened, "String Format");
    const char* format = close == IDOK ? "COMMA(3),TRIM(RIGHT)" : "COMMA(3)";
    EXPECT_EQ(shown, format);
    EXPECT_EQ(LineOf(saved, "field", "Price"), std::string("<field Name=\"Price\" Type=\"2\" Length=\"9\" Format=\"") + format + "\" />")
        << saved;
  }
}

}  // namespace
