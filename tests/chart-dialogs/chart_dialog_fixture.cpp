/*
 * Provides what the chart-dialog tests run on: a process-wide environment, the dialog library, a
 * real chart with price data, and checks on the windows shown. The environment must exist before
 * directories are read or windows made, so DialogTest::SetUp, I18NDir and ChartScreen each ask for
 * it, and the first call builds it. ChartScreen loads a one-candle chart into a form whose
 * application is ChartApplication. That application sends dialog ids starting with "Vantrel." to
 * the library and counts the dialogs handed out, which lets a test see whether the chart gave each
 * one back.
 */
#include "chart_dialog_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "Memory/MemoryImpl.h"
#include "VantrelPlugIn.h"
#include "XMLParser.h"
#include "data/DataSet.h"
#include "indicators/VantrelData.h"
#include "platform/combobox.h"
#include "platform/dcrecord.h"
#include "platform/listbox.h"

namespace chartdlg_test {

// The library is loaded at the first call and shared from then on. A failed load is not reported
// here; DialogTest::SetUp finds it by testing `create` for null.
const Library& Dialogs() {
  static const Library library = [] {
    Library lib;
    lib.module = ::LoadLibrary("VantrelDialog.dll");
    lib.create = reinterpret_cast<PFN_CreateComDialog>(::GetProcAddress(lib.module, "CreateComDialog"));
    lib.destroy = reinterpret_cast<PFN_DestroyComDialog>(::GetProcAddress(lib.module, "DestroyComDialog"));
    return lib;
  }();
  return library;
}

namespace {

// With a start position of 0, rfind can match at the front alone, so this is a prefix test. A null
// id is answered with false.
bool IsChartDialog(const char* id) { return id && std::string(id).rfind("Vantrel.", 0) == 0; }

struct Environment {
  CWinApp app{"test_chart-dialogs"};
  CWnd mainWindow;
  std::string i18nDir;
  Environment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chartdlg-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place. If it fails, i18nDir stays empty, and
    // the destructor then removes nothing.
    if (mkdtemp(pattern.data())) i18nDir = pattern;
    CMemoryImpl::SetValue("Directory", "I18N", i18nDir.c_str());
    CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");
    CVantrelData::InitFrom(ORVEX_SOURCE_DIR "/dist/I18N/ChartAnal.xml");
    mainWindow.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    app.m_pMainWnd = &mainWindow;
  }
  ~Environment() {
    std::error_code ignored;
    if (!i18nDir.empty()) std::filesystem::remove_all(i18nDir, ignored);
  }
};

// Holds exactly one graph, so GraphCount starts at 1, a number the tests rely on.
const char kChartXml[] =
    "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"400\"><SHEET IDX='0'>"
    "<RECT>0,0,600,400</RECT><XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS><YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS>"
    "<SUBFRAME IDX='0'><RECT>0,0,600,400</RECT><GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
    "</SUBFRAME></SHEET></Chart>";

}  // namespace

void EnsureEnvironment() { static Environment environment; }

std::string I18NDir() {
  EnsureEnvironment();
  return CMemoryImpl::GetI18NDir().GetString();
}

IComDialog* ChartApplication::CreateComDialog(const char* id, int reserved, CWnd* parent) {
  if (!IsChartDialog(id)) return FakeApplication::CreateComDialog(id, reserved, parent);
  IComDialog* dialog = Dialogs().create(id, parent);
  // A dialog that could not be made is not counted, and DestroyComDialog skips null in the same
  // way, so the count returns to 0 when each one made has been given back.
  if (dialog) ++m_nLiveChartDialogs;
  return dialog;
}

void ChartApplication::DestroyComDialog(const char* id, IComDialog* dialog, int reserved) {
  if (!IsChartDialog(id)) return FakeApplication::DestroyComDialog(id, dialog, reserved);
  if (dialog) --m_nLiveChartDialogs;
  Dialogs().destroy(id, dialog);
}

ChartScreen::ChartScreen(int bars) {
  EnsureEnvironment();
  engine = app.GetScript("Python");
  form.SetScriptEngine(engine);
  form.SetApplication(&app);
  chart = dynamic_cast<CShChart*>(CreateFormControl(CShChart::kProgId));
  CXMLParser parser;
  EXPECT_TRUE(parser.loadXML(kChartXml));
  chart->SetTag("Chart");
  chart->LoadXML(parser.GetRoot());
  // The loading flag is on while the chart is placed and its children are read, and off again
  // before AfterLoad. LoadXML comes before placing because the XML carries the chart's position
  // and size.
  form.SetLoading(1);
  form.Place(chart);
  chart->LoadXMLChild(parser.GetRoot());
  form.SetLoading(0);
  chart->AfterLoad();
  // A flag of its own lifts the chart's default, which keeps its dialogs closed.
  chart->setDisableFlag(u"0x1");
  sheet = chart->GetSheet(0);
  frame = sheet->GetFrame(0);

  const CString prices = ORVEX_SOURCE_DIR "/dist/Data/Chart/table.csv";
  EXPECT_TRUE(sheet->LoadDataFromCSV("table.csv", prices, sheet->GetFormInterface(0)));
  // A file with no more than `bars` closing prices is kept whole, and nothing needs refreshing.
  // Otherwise the loop shifts one bit at a time from SERIES_OPEN to SERIES_TIME and shortens each
  // series that exists, so they keep equal lengths. The updates after it make the sheet and its
  // axes follow.
  if (Data()->m_arrClose.GetSize() <= bars) return;
  // The series hold the newest bar first: the newest `bars` stay.
  for (unsigned bit = SERIES_OPEN; bit <= SERIES_TIME; bit <<= 1)
    if (CSeries* series = GetDataSeries(Data(), bit)) series->SetSize(bars);
  Data()->SetChangedNewest(-1);
  sheet->UpdateThis();
  sheet->UpdateAxis(nullptr);
}

ChartScreen::~ChartScreen() {
  // The chart leaves the form before it is destroyed, so the form is not left with a pointer to a
  // deleted control.
  form.RemoveControl(chart);
  DestroyFormControl(CShChart::kProgId, static_cast<CCtrlBindableBase*>(chart));
}

CDataSet* ChartScreen::Data() const { return sheet->GetDataSet(0); }

int ChartScreen::GraphCount() const {
  int n = 0;
  for (int s = 0; s < chart->GetSheetCnt(); ++s)
    for (int f = 0; f < chart->GetSheet(s)->GetFrameCnt(); ++f) n += chart->GetSheet(s)->GetFrame(f)->GetGraphCnt();
  return n;
}

void DialogTest::SetUp() {
  EnsureEnvironment();
  ASSERT_NE(Dialogs().create, nullptr) << "VantrelDialog did not load";
  orvex::test::ClearAnswers();
  orvex::test::TakeMessageBoxTexts();
  orvex::test::TakeQuestions();
}

void DialogTest::TearDown() {
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "an answer was left unused";
  // Cleared even after the check has failed, so a leftover answer does not reach the next test's
  // menu.
  orvex::test::ClearAnswers();
}

CString TextOf(HWND hwnd) {
  char buffer[512] = {};
  ::GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// Has each visible combo box paint into a recording device context and checks that the recorded
// texts lie inside the item rectangle, from their left edge to that edge plus the measured width.
void ExpectCombosShowTheirNames(HWND dialog) {
  std::vector<HWND> combos;
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM out) -> BOOL {
        char kind[32] = {};
        ::GetClassName(child, kind, sizeof kind);
        if (CString(kind).CompareNoCase(WC_COMBOBOX) == 0 && ::IsWindowVisible(child))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&combos));
  // Without this, a dialog with no visible combo box would pass with nothing checked.
  ASSERT_FALSE(combos.empty());
  for (HWND hwnd : combos) {
    auto* combo = static_cast<CComboBox*>(CWnd::FromHandle(hwnd));
    const int id = ::GetDlgCtrlID(hwnd);
    CRect client;
    combo->GetClientRect(&client);
    CRecordingDC dc(client.Width(), client.Height());
    ::SendMessage(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    auto* font = CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT, 0, 0)));
    // The widths are measured in the combo's own font; another font would give wrong right edges.
    CFont* old = dc.SelectObject(font);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    combo->GetComboBoxInfo(&info);
    auto expectWhole = [&] {
      for (const GdiRecord& text : dc.GetRecords()) {
        if (text.op != "Text" && text.op != "DrawText") continue;
        const int left = text.coords[0];
        EXPECT_GE(left, info.rcItem.left) << "combo " << id << ": " << text.text;
        EXPECT_LE(left + dc.GetTextExtent(text.text).cx, info.rcItem.right) << "combo " << id << ": " << text.text;
      }
    };
    expectWhole();
    // A plain list shows each of its names whole when it is the one chosen.
    if (!(::GetWindowLong(hwnd, GWL_STYLE) & CBS_OWNERDRAWFIXED)) {
      const int chosen = combo->GetCurSel();
      for (int i = 0; i < combo->GetCount(); ++i) {
        combo->SetCurSel(i);
        // Drops the texts of the previous paint, so each check sees the name just chosen.
        // SetCurSel sends the dialog no notification, so trying the names does not change its
        // other controls.
        dc.ClearRecords();
        ::SendMessage(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        expectWhole();
      }
      combo->SetCurSel(chosen);
    }
    // The colours' list: opened as a user opens it, every name measured against its rows.
    CString last;
    if (combo->GetCount() > 0) combo->GetLBText(combo->GetCount() - 1, last);
    if (last == "Others..." && combo->IsWindowEnabled()) {
      orvex::display::Click(hwnd, client.right - 4, client.Height() / 2);
      orvex::display::PumpUntilIdle();
      ASSERT_TRUE(::IsWindowVisible(info.hwndList)) << "combo " << id;
      CRect row;
      ::SendMessage(info.hwndList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
      for (int i = 0; i < combo->GetCount(); ++i) {
        CString name;
        combo->GetLBText(i, name);
        // The name's width plus 18 pixels must fit the row: a name 100 wide needs a row of at
        // least 118.
        EXPECT_LE(18 + dc.GetTextExtent(name).cx, row.Width()) << "combo " << id << ": " << name;
      }
      combo->ShowDropDown(FALSE);
      orvex::display::PumpUntilIdle();
    }
    dc.SelectObject(old);
  }
}

// Returns the path in the temporary folder; the picture in CHARTDLG_PNG_DIR is an extra one, taken
// when that variable is set.
std::string SavePng(HWND hwnd, const char* name) {
  const std::string path = (std::filesystem::temp_directory_path() / (std::string(name) + ".png")).string();
  orvex::display::CapturePng(hwnd, path.c_str());
  if (const char* dir = std::getenv("CHARTDLG_PNG_DIR"))
    orvex::display::CapturePng(hwnd, (std::string(dir) + "/" + name + ".png").c_str());
  return path;
}

}  // namespace chartdlg_test
