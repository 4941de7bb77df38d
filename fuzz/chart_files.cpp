// The chart's own files: any bytes are read as a sheet template into a sheet and as a trend-line
// file into a pane. What a sheet or a pane then saves reads back into a fresh one, which saves
// the same bytes again (trend lines after two rounds, as each turns their order round).
#include <cstdio>
#include <cstring>

#include "FuzzSupport.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "VantrelPlugIn.h"
#include "XMLParser.h"
#include "YAxis.h"
#include "platform/messagebox.h"

namespace {

// A chart of one sheet with a pane of candles, as a form would load it.
constexpr const char* kChart =
    "<Chart Name='Chart1' Left='0' Top='0' Width='400' Height='300'><SHEET IDX='0'><RECT>0,0,400,280</RECT>"
    "<XAXIS IDX='0'/><YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS><SUBFRAME IDX='0'><RECT>0,0,400,280</RECT>"
    "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/></SUBFRAME></SHEET></Chart>";

struct Chart {
  CShChart* chart = nullptr;
  Chart() {
    CXMLParser parser;
    if (!parser.loadXML(kChart)) fuzz::Finding("the base chart does not parse");
    chart = dynamic_cast<CShChart*>(CreateFormControl(CShChart::kProgId));
    chart->SetTag("Chart");
    chart->LoadXML(parser.GetRoot());
    chart->LoadXMLChild(parser.GetRoot());
    chart->AfterLoad();
    for (int f = 0; f < Sheet()->GetFrameCnt(); ++f)
      for (int a = 0; a < Sheet()->GetFrame(f)->GetYAxisCnt(); ++a) Sheet()->GetFrame(f)->GetYAxis(a)->SetYAxisType(1);
  }
  ~Chart() { DestroyFormControl(CShChart::kProgId, static_cast<CCtrlBindableBase*>(chart)); }
  CSheet* Sheet() const { return chart->GetSheet(0); }
  CSubFrame* Pane() const { return Sheet()->GetFrameCnt() > 0 ? Sheet()->GetFrame(0) : nullptr; }
};

std::string Folder(const char* sub) { return fuzz::ScratchDir() + "/Chart/" + sub; }

void CheckTemplate(const std::string& bytes) {
  fuzz::WriteScratch("Chart/SheetTemplate/in.xml", bytes);
  const std::string first = Folder("SheetTemplate") + "/first.xml", second = Folder("SheetTemplate") + "/second.xml";
  {
    Chart chart;
    if (!chart.Sheet()->LoadTemplate((Folder("SheetTemplate") + "/in.xml").c_str())) return;
    if (!chart.Sheet()->SaveTemplate(first.c_str())) fuzz::Finding("a loaded template does not save");
  }
  Chart again;
  if (!again.Sheet()->LoadTemplate(first.c_str())) fuzz::Finding("a saved sheet template does not load");
  again.Sheet()->SaveTemplate(second.c_str());
  if (fuzz::ReadFile(first) != fuzz::ReadFile(second)) fuzz::Finding("a saved sheet template saves differently after loading");
}

// A save writes the newest tool first and a load registers in file order, so each cycle turns
// the order round: two cycles give the first file again.
std::string SaveLoaded(const std::string& from, const char* to) {
  Chart chart;
  if (!chart.Pane()->ProcessLoadTrendLine(from.c_str())) fuzz::Finding("a saved trend-line file does not load");
  if (!chart.Pane()->ProcessSaveTrendLine(to)) fuzz::Finding("loaded trend lines do not save");
  return fuzz::ReadFile(Folder("TrendLine") + "/" + to);
}

void CheckTrendLines(const std::string& bytes) {
  fuzz::WriteScratch("Chart/TrendLine/in.xml", bytes);
  {
    Chart chart;
    if (!chart.Pane() || !chart.Pane()->ProcessLoadTrendLine("in.xml")) return;
    if (!chart.Pane()->ProcessSaveTrendLine("first.xml")) return;
  }
  SaveLoaded("first.xml", "second.xml");
  if (SaveLoaded("second.xml", "third.xml") != fuzz::ReadFile(Folder("TrendLine") + "/first.xml"))
    fuzz::Finding("trend lines saved, loaded and saved twice differ from the first save");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CMemoryImpl::SetValue("Directory", "Data", fuzz::ScratchDir().c_str());
  CMemoryImpl::SetValue("Directory", "UserData", fuzz::ScratchDir().c_str());
  CShChart::InitDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(fuzz::Bytes(data, size));
  CheckTemplate(bytes);
  CheckTrendLines(bytes);
  orvex::test::TakeMessageBoxTexts();
  return 0;
}
