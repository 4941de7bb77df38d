// The library's entry points: the ten dialog IDs, compared exactly in the table's order. A
// dialog class fills its slot through RegisterChartDialog when the library loads.
#include <array>
#include <cstring>

#include "ChartDialogRegistry.h"
#include "platform/dialogtemplate.h"

namespace {

constexpr std::array<const char*, 10> kDialogIds = {
    "Vantrel.AppendGraph.1",       // CAppendGraphDlg
    "Vantrel.ChartProperty.1",     // CChartPropertyDlg
    "Vantrel.XAxisPropertyDlg.1",  // CXAxisPropertyDlg
    "Vantrel.YAxisPropertyDlg.1",  // CYAxisPropertyDlg
    "Vantrel.MiscSetChartDlg.1",   // CMiscSetChartDlg
    "Vantrel.CandlePatternDlg.1",  // CCandlePatternDlg
    "Vantrel.SysTradeSetDlg.1",    // CSysTradeSetDlg
    "Vantrel.SysTradeWizardDlg.1", // CSysTradeWizard
    "Vantrel.ChartSet.1",          // CChartSetDlg
    "Vantrel.UserIndicator.1",     // CUserIndicator
};

// Filled during the library's static initialisation, before any entry point can be called.
std::array<ChartDialogMaker, kDialogIds.size()>& Makers() {
  static std::array<ChartDialogMaker, kDialogIds.size()> makers{};
  return makers;
}

int IndexOf(const char* id) {
  if (!id) return -1;
  for (std::size_t i = 0; i < kDialogIds.size(); ++i)
    if (std::strcmp(kDialogIds[i], id) == 0) return static_cast<int>(i);
  return -1;
}

void UseOurLayouts() {
  static const bool added = (orvex::res::AddModuleFolder("VantrelDialog"), true);
  (void)added;
}

}  // namespace

bool RegisterChartDialog(const char* id, ChartDialogMaker make) {
  const int index = IndexOf(id);
  if (index < 0 || !make) return false;
  Makers()[static_cast<std::size_t>(index)] = make;
  return true;
}

extern "C" IComDialog* CreateComDialog(const char* id, CWnd* parent) {
  const int index = IndexOf(id);
  if (index < 0) return nullptr;
  const ChartDialogMaker make = Makers()[static_cast<std::size_t>(index)];
  if (!make) return nullptr;
  UseOurLayouts();
  return make(parent);
}

extern "C" void DestroyComDialog(const char* id, IComDialog* dialog) {
  // Any of the ten IDs will do: the virtual destructor deletes whatever dialog this is.
  if (IndexOf(id) < 0 || !dialog) return;
  delete static_cast<CComDialogBase*>(dialog->AsCDialog());
}
