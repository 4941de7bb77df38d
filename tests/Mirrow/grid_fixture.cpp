/*
 * Drives a grid in a real window and turns what it reports into text lines that a test compares.
 * SetUp builds the host window, then the grid inside it, then sets the focus; Fill loads cells and
 * ends by emptying the log, so later lines come from the test's own actions. A test sends input,
 * lets Pump work off the messages, then reads the log through Lines or the pixels through Shot.
 * Public fields of the recording grid steer what its overrides answer. The functions at the end
 * compare pictures, run commands and prepare PDF output without a grid.
 */
#include "grid_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "UGCTDateTimePicker.h"
#include "platform/printdc.h"

namespace gridtest {

void CRecordingGrid::Add(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // A line longer than 255 characters is cut there and still ends in a null, so a long cell text
  // only shortens its log line.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log.emplace_back(line);
}

// Searching backwards from position 0 can match only at the start of a line. The prefix is plain
// text: "OnColSized 1" also finds "OnColSized 10 40", so a trailing space is needed to pin the
// number.
std::vector<std::string> CRecordingGrid::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

void CRecordingGrid::OnColChange(int oldCol, int newCol) { Add("OnColChange %d %d", oldCol, newCol); }
void CRecordingGrid::OnRowChange(long oldRow, long newRow) { Add("OnRowChange %ld %ld", oldRow, newRow); }
void CRecordingGrid::OnCellChange(int oldCol, int newCol, long oldRow, long newRow) {
  Add("OnCellChange %d %d %ld %ld", oldCol, newCol, oldRow, newRow);
}
void CRecordingGrid::OnLeftColChange(int oldCol, int newCol) { Add("OnLeftColChange %d %d", oldCol, newCol); }
void CRecordingGrid::OnTopRowChange(long oldRow, long newRow) { Add("OnTopRowChange %ld %ld", oldRow, newRow); }
void CRecordingGrid::OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blocks) {
  Add("OnSelectionChanged %d %ld %d %ld %d", startCol, startRow, endCol, endRow, blocks);
}
void CRecordingGrid::OnLClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Add("OnLClicked %d %ld %d", col, row, updn);
}
void CRecordingGrid::OnHitBottom(long rows, long rowsPast, long rowsFound) {
  Add("OnHitBottom %ld %ld", rows, rowsPast);
  // The grid grows from inside its own notification: with hitBottomAdds at 20 and 100 rows it has
  // 120 on return. At the default 0 the row count stays as it is.
  if (hitBottomAdds > 0) SetNumberRows(rows + hitBottomAdds, 0);
}
void CRecordingGrid::OnKeyDown(UINT* key, int processed) { Add("OnKeyDown %u", *key); }
void CRecordingGrid::OnCharDown(UINT* key, int processed) {
  if (typingEdits && !processed) StartEdit(static_cast<int>(*key));
}
void CRecordingGrid::OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, int processed) {
  Add("OnTH_LClicked %d %ld %d", col, row, updn);
}
void CRecordingGrid::OnColSized(int col, int* width) { Add("OnColSized %d %d", col, *width); }
int CRecordingGrid::OnCanColSwap(int fromCol, int toCol) {
  Add("OnCanColSwap %d %d", fromCol, toCol);
  return 1;
}
void CRecordingGrid::OnColSwapped(int fromCol, int toCol) { Add("OnColSwapped %d %d", fromCol, toCol); }
void CRecordingGrid::OnTabSelected(int id) { Add("OnTabSelected %d", id); }
int CRecordingGrid::OnVScrollHint(long row, CString* text) {
  text->Format("Row %ld", row);
  return 1;
}
int CRecordingGrid::OnHScrollHint(int col, CString* text) {
  text->Format("Column %d", col);
  return 1;
}
int CRecordingGrid::OnDragEnter(COleDataObject*) { return acceptDrops ? 1 : 0; }
int CRecordingGrid::OnDragOver(COleDataObject*, int col, long row) { return acceptDrops ? 1 : 0; }
int CRecordingGrid::OnDragDrop(COleDataObject*, int col, long row) {
  Add("OnDragDrop %d %ld", col, row);
  return acceptDrops ? 1 : 0;
}
// The attempt is logged whatever the answer. The conditional covers the whole "or" chain, so 0
// comes back only for an edit that was not cancelled and whose text equals a non-empty
// refusedText.
int CRecordingGrid::OnEditFinish(int col, long row, CWnd*, const char* text, int cancelled) {
  Add("OnEditFinish %d %ld %s %d", col, row, text ? text : "", cancelled);
  return cancelled || refusedText.IsEmpty() || refusedText != text ? 1 : 0;
}
// What `param` holds depends on `msg`, so each branch must cast it to the matching type before
// logging. A typeNotify handler replaces all of this, the logging included, and message 100 is
// answered without a line.
int CRecordingGrid::OnCellTypeNotify(long id, int col, long row, long msg, long param) {
  if (typeNotify) return typeNotify(id, col, row, msg, param);
  if (id == UGCT_DATETIME && msg == 200) {
    // As the form grid keeps dates: eight digits, year first.
    auto* chosen = reinterpret_cast<UGCTCONVERTDATE*>(param);
    chosen->text = chosen->date.Format("%Y%m%d");
    Add("OnCellTypeNotify %ld %d %ld %ld %s", id, col, row, msg, chosen->text.GetString());
  } else if (id == UGCT_DATETIME && msg == 201) {
    Add("OnCellTypeNotify %ld %d %ld %ld", id, col, row, msg);
  } else if (msg == 101 || msg == 103)
    Add("OnCellTypeNotify %ld %d %ld %ld %s", id, col, row, msg, reinterpret_cast<CString*>(param)->GetString());
  else if (msg != 100)
    Add("OnCellTypeNotify %ld %d %ld %ld %ld", id, col, row, msg, param);
  return 1;
}

int CRecordingGrid::OnMenuStart(int col, long row, int section) {
  Add("OnMenuStart %d %ld %d", col, row, section);
  return refuseMenu ? 0 : 1;
}

void CRecordingGrid::OnMenuCommand(int col, long row, int section, int item) {
  Add("OnMenuCommand %d %ld %d %d", col, row, section, item);
}

void CCountingType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  drawn.emplace_back(col, row);
  CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
}

void GridTest::SetUp() {
  static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  m_host = ::CreateWindowEx(0, cls, "grid test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_TRUE(m_host);
  ::SetActiveWindow(m_host);
  m_grid = std::make_unique<CRecordingGrid>();
  ASSERT_TRUE(m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(m_host), 1));
  m_grid->m_CUGGrid->SetFocus();
  Pump();
}

// Runs even when an ASSERT in SetUp failed, hence the checks for a missing grid or window. Mouse
// capture goes first so an unfinished drag cannot reach the next test, and the grid's window goes
// before its object and before the host, whose destruction would take child windows with it.
void GridTest::TearDown() {
  if (::GetCapture()) ::ReleaseCapture();
  if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
  m_grid.reset();
  if (::IsWindow(m_host)) ::DestroyWindow(m_host);
  Pump();
}

void GridTest::Fill(int cols, long rows) {
  m_grid->SetUniformRowHeight(1);
  m_grid->SetNumberCols(cols, 0);
  m_grid->SetNumberRows(rows, 0);
  CUGCell cell;
  CUGFeedwell* source = m_grid->GetFeedwell(0);
  for (long r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // One cell object serves the whole loop, so its flags are cleared before each text is put
      // in.
      cell.SetPropertyFlags(0);
      cell._SetText(CString::Formatted("%d,%ld", c, r));
      source->SetCell(c, r, &cell);
    }
  m_grid->AdjustComponentSizes();
  m_grid->RedrawAll();
  Pump();
  m_grid->Clear();
}

std::unique_ptr<CSurface> GridTest::Shot() const {
  Pump();
  return orvex::display::Capture(Area(), true);
}

void GridTest::SaveShot(const char* name) const {
  // Pictures for a person to look at, only where one asks for them: tests leave no files.
  const char* folder = std::getenv("ORVEX_TEST_SHOTS");
  if (!folder) return;
  Pump();
  orvex::display::CapturePng(m_host, (std::string(folder) + "/" + name).c_str(), true);
}

POINT GridTest::CellPoint(int col, long row) const {
  RECT r;
  m_grid->GetCellRect(col, row, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool SameArea(const CSurface& a, const CSurface& b, const RECT& area) { return CountDifferentPixels(a, b, area) == 0; }

// Right and bottom are exclusive: a 10 by 5 rectangle compares 50 pixels. An empty rectangle gives
// 0, which SameArea reports as equal.
int CountDifferentPixels(const CSurface& a, const CSurface& b, const RECT& area) {
  int differ = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differ;
  return differ;
}

// Only standard output is captured, and the exit status is dropped; a command that fails silently
// looks like one that printed nothing.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The process id keeps parallel test runs apart, but two objects with the same prefix in one
// process share a folder, and the first one destroyed removes it.
OutputFolder::OutputFolder(const char* prefix)
    : m_path(std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()))) {
  std::filesystem::create_directories(m_path);
}

OutputFolder::~OutputFolder() {
  std::error_code error;
  // Copying has to come before the removal below. Files of the same name in the kept folder are
  // overwritten, and a failed copy is passed over through `error`.
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    for (const auto& file : std::filesystem::directory_iterator(m_path, error))
      std::filesystem::copy_file(file.path(), std::filesystem::path(keep) / file.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing, error);
  std::filesystem::remove_all(m_path, error);
}

bool StartPdf(CDC& dc, const std::string& file, int dpi) {
  PrintSettings settings;
  settings.dpi = dpi;
  settings.outputFile = file.c_str();
  // StartDoc runs only on an attached DC and returns a positive number on success.
  return dc.Attach(CreatePrinterDC(settings)) && dc.StartDoc("grid test") > 0;
}

}  // namespace gridtest
