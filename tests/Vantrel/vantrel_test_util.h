// Shared pieces of the chart library tests: a form with a real Python engine (run time or form
// designer), a chart control made through the library's entry points and placed on it, element
// text written by a bag and read back, and a stand-in graph that reports a data range.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "IScript.h"
#include "PropertyObject.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "VantrelPlugIn.h"
#include "XMLParser.h"
#include "graphs/GraphBase.h"
#include "tools/TrendLineBase.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/memfile.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"

namespace vantrel_test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes the file, making its folders first.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A form for a chart; runTime false gives the form designer (the engine's ready flag cleared).
struct ChartForm {
  FakeApplication app;
  IScript* engine = nullptr;
  FakeFormCtrl form;

  explicit ChartForm(bool runTime = true, int width = 640, int height = 480) : form(width, height) {
    engine = app.GetScript("Python");
    form.SetScriptEngine(engine);
    form.SetApplication(&app);
    if (engine && !runTime) engine->SetInitialized(0);
  }
};

// A chart made from its element on a form whose data sources are already there, as a form
// loads it: attributes, window, children, bindings, then AfterLoad. UnloadChart takes it away.
inline CShChart* LoadBoundChart(FakeFormCtrl& form, const std::string& xml) {
  CShChart* chart = dynamic_cast<CShChart*>(CreateFormControl(CShChart::kProgId));
  CXMLParser parser;
  EXPECT_TRUE(parser.loadXML(xml.c_str()));
  chart->SetTag("Chart");
  chart->LoadXML(parser.GetRoot());
  form.Place(chart);
  chart->LoadXMLChild(parser.GetRoot());
  chart->FindBindables();
  chart->AfterLoad();
  return chart;
}

inline void UnloadChart(FakeFormCtrl& form, CShChart* chart) {
  form.RemoveControl(chart);
  DestroyFormControl(CShChart::kProgId, static_cast<CCtrlBindableBase*>(chart));
}

// A chart made by its ProgID, sized, placed and created on the form; `xml` may carry child
// elements (read as the form reads a control: attributes, window, children, then AfterLoad).
struct Chart {
  ChartForm host;
  CShChart* chart = nullptr;

  explicit Chart(const std::string& xml = "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>",
                 bool runTime = true, bool loading = true)
      : host(runTime) {
    ITypeImpl* object = CreateFormControl(CShChart::kProgId);
    chart = dynamic_cast<CShChart*>(object);
    CXMLParser parser;
    EXPECT_TRUE(parser.loadXML(xml.c_str()));
    chart->SetTag("Chart");
    chart->LoadXML(parser.GetRoot());
    host.form.SetLoading(loading ? 1 : 0);
    host.form.Place(chart);
    chart->LoadXMLChild(parser.GetRoot());
    host.form.SetLoading(0);
    chart->AfterLoad();
  }
  ~Chart() { UnloadChart(host.form, chart); }
  CShChart* operator->() const { return chart; }
  // The control's element as the form writes it (UTF-8 of the file's UTF-16 text).
  std::string Save() const;
};

// The UTF-16LE bytes of a file as UTF-8.
inline std::string Utf16ToUtf8(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

inline std::string FileText(CMemFile& file) {
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return Utf16ToUtf8(bytes);
}

inline std::string Chart::Save() const {
  CMemFile file;
  chart->SaveXML(file, 0);
  return FileText(file);
}

// The element a bag writes for itself (open tag, nodes, close tag).
inline std::string WriteObject(CPropertyObject& object, int indent = 0) {
  CMemFile file;
  CPropertyObject::WriteString(file, object.GetPropertyOpenTag(object.GetIdx()) + "\r\n", indent);
  object.WriteDataExtra(file, indent);
  CPropertyObject::WriteString(file, object.GetPropertyCloseTag() + "\r\n", indent);
  return FileText(file);
}

// Hands every child of the element's root to the object's reader.
inline void ReadObject(CPropertyObject& object, const std::string& xml) {
  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(xml.c_str())) << xml;
  for (orvex::XmlNode child = parser.GetRoot().GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    object.ReadDataHook(child);
}

inline std::string Fixture(const char* name) {
  std::string path = std::string(ORVEX_TEST_DIR) + "/fixtures/" + name;
  FILE* f = std::fopen(path.c_str(), "rb");
  std::string text;
  if (!f) return text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// A graph that reports a fixed bar count and value range, for the update cycle.
class RangeGraph : public CGraphBase {
 public:
  RangeGraph(int bars, double low, double high) : m_bars(bars), m_low(low), m_high(high) {}
  int GetAxisInfo(int& start, int& end, int& total) override {
    if (m_bars <= 0) return 0;
    start = 0;
    end = m_bars - 1;
    total = m_bars;
    return 1;
  }
  int GetMinMax(double& minimum, double& maximum) override {
    minimum = m_low;
    maximum = m_high;
    return 1;
  }

 private:
  int m_bars;
  double m_low, m_high;
};

// Copies values into a series, sized as the chart's price sources size theirs.
inline void Fill(CSeries& series, const std::vector<double>& values) {
  vantrel::SizeForWrite(series, static_cast<INT_PTR>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) series[static_cast<INT_PTR>(i)] = values[i];
}

// The condition series a test hands to a system-trading graph's analysis step, newest bar first:
// set them, then give the graph SetAnalFunc("FixedConditions", &FixedConditions).
inline std::vector<std::vector<double>>& FixedConditionSeries() {
  static std::vector<std::vector<double>> series;
  return series;
}

inline int FixedConditions(CGraphBase* graph, int*) {
  const auto& series = FixedConditionSeries();
  for (std::size_t k = 0; k < series.size(); ++k) Fill(graph->GetResult(static_cast<int>(k)), series[k]);
  return 1;
}

// A chart of one sheet and one pane holding the given GRAPH elements, fed `bars` daily bars.
struct Pane {
  vantrel_test::Chart chart;
  CSheet* sheet = nullptr;
  CSubFrame* frame = nullptr;

  explicit Pane(const std::string& graphs, int bars = 60, const std::string& frameProps = "")
      : Pane(WholeChart{"<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\"><SHEET IDX='0'>"
                        "<RECT>0,0,400,300</RECT><XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS><YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS>"
                        "<SUBFRAME IDX='0'><RECT>0,0,400,300</RECT>" + frameProps + graphs + "</SUBFRAME></SHEET></Chart>"},
             bars) {}
  // A chart element as a form holds it (a saved chart, say), fed the same bars.
  struct WholeChart {
    std::string xml;
  };
  Pane(const WholeChart& whole, int bars) : chart(whole.xml) {
    sheet = chart->GetSheet(0);
    frame = sheet->GetFrame(0);
    Feed(bars);
  }
  CDataSet& Data() { return *sheet->GetDataSet(0); }
  // Bars dated 20240101 + i; the `skipOldest` oldest of them are left out (a history that
  // starts later).
  void Feed(int bars, int skipOldest = 0) {
    std::vector<double> date, open, high, low, close, volume;
    std::mt19937 random(3);
    double price = 100;
    for (int i = 0; i < bars; ++i) {
      date.push_back(20240101 + i);
      const double o = price, c = price + static_cast<int>(random() % 7) - 3;
      open.push_back(o);
      close.push_back(c);
      high.push_back(std::max(o, c) + 1);
      low.push_back(std::min(o, c) - 1);
      volume.push_back(100 + static_cast<int>(random() % 50));
      price = c;
    }
    for (auto* v : {&date, &open, &high, &low, &close, &volume}) {
      v->erase(v->begin(), v->begin() + std::min<std::size_t>(static_cast<std::size_t>(skipOldest), v->size()));
      std::reverse(v->begin(), v->end());
    }
    Fill(Data().m_arrDate, date);
    Fill(Data().m_arrOpen, open);
    Fill(Data().m_arrHigh, high);
    Fill(Data().m_arrLow, low);
    Fill(Data().m_arrClose, close);
    Fill(Data().m_arrVolume, volume);
    Data().SetChangedNewest(-1);
    sheet->UpdateThis();
    sheet->UpdateAxis(nullptr);
  }
  CGraphBase* Graph(int i) { return frame->GetGraphByInsertOrder(i); }
};

// The chart's buy and sell events as the form's script sees them.
class SignalLog {
 public:
  explicit SignalLog(IScript* engine) : m_engine(engine) {
    m_engine->LoadScript(
        "signals = []\n"
        "def Chart1_OnBuySignal(self, arg):\n    signals.append('buy ' + arg)\n"
        "def Chart1_OnSellSignal(self, arg):\n    signals.append('sell ' + arg)\n"
        "def _take_():\n    text = '|'.join(signals)\n    del signals[:]\n    return text\n");
    EXPECT_TRUE(m_engine->Run(nullptr));
  }
  std::string Take() {
    void* value = nullptr;
    if (!m_engine->CallFunction("_take_", nullptr, &value, "")) return "(no log)";
    const std::string text = m_engine->ValueToString(value).str();
    m_engine->DeleteValue(value);
    return text;
  }

 private:
  IScript* m_engine;
};

// A real-time push as the sheet runs it: the newest bar's close changes, or a new bar opens with it.
inline void Push(Pane& pane, double close, bool newBar) {
  CDataSet& data = pane.Data();
  if (newBar)
    for (CSeries* s :
         {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow, &data.m_arrClose, &data.m_arrVolume})
      s->InsertAt(0, (*s)[0] + (s == &data.m_arrDate ? 1 : 0));
  data.m_arrClose[0] = close;
  data.m_arrHigh[0] = std::max(data.m_arrHigh[0], close);
  data.m_arrLow[0] = std::min(data.m_arrLow[0], close);
  data.SetChangedNewest(newBar ? 2 : 1);
  for (int f = 0; f < pane.sheet->GetFrameCnt(); ++f) pane.sheet->GetFrame(f)->RTUpdate(1);
  for (int i = 0; i < pane.sheet->GetTrendLineCnt(); ++i) pane.sheet->GetTrendLine(i)->RTUpdate(1);
  for (int a = 0; a < pane.sheet->GetXAxisCnt(); ++a) pane.sheet->GetXAxis(a)->RTUpdate(1);
}

}  // namespace vantrel_test
