// A grid engine in a shown window for the grid tests, recording every notification it raises as
// a line ("OnCellChange 0 1 0 5"), with helpers to fill it and to read what it drew.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/display.h"
#include "platform/surface.h"

namespace gridtest {

// A grid that writes down what it is told.
class CRecordingGrid : public CUGCtrl {
 public:
  std::vector<std::string> log;
  long hitBottomAdds = 0;  // rows OnHitBottom adds each time it is raised
  bool typingEdits = false;  // typing starts an edit, as the form grid does
  CString refusedText;       // an edit ending with this text is refused
  bool acceptDrops = false;  // the drag-and-drop notifications let text in
  bool refuseMenu = false;   // OnMenuStart refuses
  // When set, hears every cell type notification first and gives the answer.
  std::function<int(long id, int col, long row, long msg, long param)> typeNotify;

  void Clear() { log.clear(); }
  // The lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;

  void OnColChange(int oldCol, int newCol) override;
  void OnRowChange(long oldRow, long newRow) override;
  void OnCellChange(int oldCol, int newCol, long oldRow, long newRow) override;
  void OnLeftColChange(int oldCol, int newCol) override;
  void OnTopRowChange(long oldRow, long newRow) override;
  void OnSelectionChanged(int startCol, long startRow, int endCol, long endRow, int blocks) override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnHitBottom(long rows, long rowsPast, long rowsFound) override;
  void OnKeyDown(UINT* key, int processed) override;
  void OnCharDown(UINT* key, int processed) override;
  void OnTH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnColSized(int col, int* width) override;
  int OnCanColSwap(int fromCol, int toCol) override;
  void OnColSwapped(int fromCol, int toCol) override;
  void OnTabSelected(int id) override;
  int OnVScrollHint(long row, CString* text) override;
  int OnHScrollHint(int col, CString* text) override;
  int OnDragEnter(COleDataObject* data) override;
  int OnDragOver(COleDataObject* data, int col, long row) override;
  int OnDragDrop(COleDataObject* data, int col, long row) override;
  int OnEditFinish(int col, long row, CWnd* editor, const char* text, int cancelled) override;
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override;
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;

 private:
  void Add(const char* format, ...) ORVEX_PRINTF(2, 3);
};

// A cell type that counts the cells it draws and draws them as the normal type.
class CCountingType : public CUGCellType {
 public:
  std::vector<std::pair<int, long>> drawn;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
};

// A cell type that remembers the rectangle each of its cells gets on paper.
template <class Type>
struct OnPaper : Type {
  std::vector<RECT> cells;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override {
    if (dc->IsPrinting()) cells.push_back(*rect);
    Type::OnDraw(dc, rect, col, row, cell, selected, current);
  }
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // cols x rows of text cells "c,r" in the grid's own memory source, uniform row height.
  void Fill(int cols, long rows);
  static void Pump() { orvex::display::PumpUntilIdle(); }
  std::unique_ptr<CSurface> Shot() const;
  void SaveShot(const char* name) const;
  HWND Area() const { return m_grid->m_CUGGrid->m_hWnd; }
  // A point inside the cell in cell-area coordinates.
  POINT CellPoint(int col, long row) const;

  static constexpr int kWidth = 640, kHeight = 400;
  HWND m_host = nullptr;
  std::unique_ptr<CRecordingGrid> m_grid;
};

// The pixels of a rectangle of a surface equal those of another.
bool SameArea(const CSurface& a, const CSurface& b, const RECT& area);
// Rectangles (of `cell` size) whose pixels differ between the two pictures.
int CountDifferentPixels(const CSurface& a, const CSurface& b, const RECT& area);
// What a shell command prints (pdfinfo, pdftotext, python3 reading files the grid wrote).
std::string CommandOutput(const std::string& command);

// A folder of its own for the files a test writes, removed with it; with ORVEX_TEST_SHOTS set,
// its files are first copied there for a person to look at.
class OutputFolder {
 public:
  explicit OutputFolder(const char* prefix);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
  std::string Path(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// Starts a document on a printer DC that writes the PDF file at `dpi` dots per inch.
bool StartPdf(CDC& dc, const std::string& file, int dpi);

}  // namespace gridtest
