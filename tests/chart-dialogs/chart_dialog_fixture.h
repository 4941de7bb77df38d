// What the chart dialog tests share: the library loaded by its file name and bound by its entry
// points, an application that serves the "Vantrel." IDs from it (and the rest as stand-ins), a
// chart screen (a form with a real Python engine, a chart of one sheet and pane fed daily bars),
// and the modal answer queue that plays the user once a dialog is shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "api/ComDialog.h"
#include "platform/dynlib.h"
#include "platform/display.h"
#include "platform/mfc.h"
#include "platform/messagebox.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"

namespace chartdlg_test {

struct Library {
  HMODULE module = nullptr;
  PFN_CreateComDialog create = nullptr;
  PFN_DestroyComDialog destroy = nullptr;
};
const Library& Dialogs();

// The application object as the chart sees it: chart dialogs come from the library.
class ChartApplication : public FakeApplication {
 public:
  IComDialog* CreateComDialog(const char* id, int reserved, CWnd* parent) override;
  void DestroyComDialog(const char* id, IComDialog* dialog, int reserved) override;
  int LiveChartDialogs() const { return m_nLiveChartDialogs; }

 private:
  int m_nLiveChartDialogs = 0;
};

// A chart on a form at run time: one sheet, one pane with a candle graph, and the newest `bars`
// of the installation's 250 sample daily bars.
struct ChartScreen {
  ChartApplication app;
  IScript* engine = nullptr;
  FakeFormCtrl form{640, 480};
  CShChart* chart = nullptr;
  CSheet* sheet = nullptr;
  CSubFrame* frame = nullptr;

  explicit ChartScreen(int bars = 250);
  ~ChartScreen();
  ChartScreen(const ChartScreen&) = delete;
  ChartScreen& operator=(const ChartScreen&) = delete;
  CDataSet* Data() const;
  int GraphCount() const;
};

// Program object, main window, a scratch I18N folder for the whole run, the installation's
// pictures and indicator catalog.
void EnsureEnvironment();
std::string I18NDir();

// Runs `drive` with the dialog window once the modal run is idle.
inline void OnceShown(std::function<void(HWND)> drive) { orvex::test::PushAnswer(orvex::ModalAction(std::move(drive))); }

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  IComDialog* Make(const char* id, CWnd* parent = nullptr) { return Dialogs().create(id, parent); }
  void Free(const char* id, IComDialog* dialog) { Dialogs().destroy(id, dialog); }
};

CString TextOf(HWND hwnd);
// The dialog's combos draw their selected name whole inside the field (a plain list each of its
// names), and a colour combo's list, dropped by a click on its button, has room for every name.
void ExpectCombosShowTheirNames(HWND dialog);
// Saves the window as <temp>/<name>.png, and under $CHARTDLG_PNG_DIR too when that is set (to
// look at); answers the first path.
std::string SavePng(HWND hwnd, const char* name);

}  // namespace chartdlg_test
