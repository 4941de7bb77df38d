// charthost: one chart control in a window of its own, or headless, the way a form shows it.
//
//   charthost FILE.xml [--config FILE] [--chart NAME] [--csv PRICES.csv] [--push N] [--push-ms MS]
//                      [--layout N] [--size WxH] [--events FILE] [--png FILE] [--form-png FILE]
//                      [--save FILE] [--log FILE]
//
//   FILE.xml        a chart element (any root element: the chart's child elements inside it), shown
//                   on a form of its own with a price source "Prices"; or a form file (root "Form"),
//                   opened as the browser opens it, showing its chart NAME (default: its first chart)
//   --config FILE   the configuration (default dist/config.xml here, else of the source tree)
//   --csv FILE      price bars for the source "Prices" (DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY)
//   --push N        N real-time pushes into the price fields after loading, --push-ms apart
//                   (default 200; 0 pushes as fast as the chart takes them)
//   --layout N      the chart's layout 1 to 4 (one sheet, side by side, stacked, two by two)
//   --view N        every sheet shows its newest N bars (after loading the prices)
//   --tool TOOL     the chart's tool: "cross" (the legends show the values under the mouse) or a
//                   drawing tool by its kind (704 the two-point line, 709 the Fibonacci
//                   retracement ...), picked as the user picks it: a click on its button of the
//                   chart's tool bar, or for the kinds beyond the five buttons on its cell of the
//                   trend-lines button's grid (a chart with ToolBarType 1); 703, the cross line, is
//                   what the cross tool places
//   --size WxH      the chart's size (default: the element's, else 640x400)
//   --events FILE   recorded input played into the window (the form host's replay format), with
//                   steps of the chart host's own:
//                     tool TOOL      the chart's tool: a kind as above, "cross" or "select"
//                     color #RRGGBB  the colour of the tools placed from now on and of the
//                                    selected one, as the toolbar's colour button sets it
//                     push N         N real-time pushes (numbered on from the pushes before)
//                     save FILE      the chart element, as --save writes it
//                     reload FILE    the chart of FILE (e.g. one saved before) on a new form,
//                                    fed with the bars the price source holds now
//   --png FILE      a picture of the chart's window after the input and the pushes
//   --form-png FILE the same of the whole form (the chart and the controls beside it)
//   --save FILE     the chart element as the form writes it (UTF-16 with byte-order mark)
//   --log FILE      the log file
//
// The chart's script events are printed as "event NAME ARGUMENTS"; pushes as "push N ..."; each tip
// the chart shows as "tip TEXT", its lines joined by " | ". With
// --png, --form-png or --save the run is headless (SDL_VIDEODRIVER=offscreen unless set) and ends
// when the files are written; otherwise the window stays until it is closed. Exit codes: 0 done, 1 the chart
// did not show or a step failed, 2 bad arguments or a missing configuration, library or display.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Application.h"
#include "CtrlBase.h"
#include "Feedwell.h"
#include "FormLibrary.h"
#include "HostForm.h"
#include "HostProgram.h"
#include "HostWindow.h"
#include "Memory/MemoryImpl.h"
#include "MessagePump.h"
#include "PriceFeed.h"
#include "Quillon/Log.h"
#include "Replay.h"
#include "ChartMessages.h"
#include "ShChart.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "XAxis.h"
#include "VantrelPlugIn.h"
#include "tools/TrendLineBase.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "api/FormCtrl.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/usage.h"
#include "platform/winapp.h"

namespace {

struct Options {
  const char* file = nullptr;
  std::string config;
  const char* chart = nullptr;
  const char* csv = nullptr;
  const char* events = nullptr;
  const char* png = nullptr;
  const char* formPng = nullptr;
  const char* save = nullptr;
  const char* log = nullptr;
  int pushes = 0;
  int pushMs = 200;
  int layout = 0;
  int view = 0;
  const char* tool = nullptr;
  int width = 0;
  int height = 0;

  bool Headless() const { return png || formPng || save; }
};

const char kUsage[] =
    "usage: charthost FILE.xml [--config FILE] [--chart NAME] [--csv FILE] [--push N]\n"
    "                 [--push-ms MS] [--layout N] [--view N] [--tool TOOL] [--size WxH]\n"
    "                 [--events FILE] [--png FILE] [--form-png FILE] [--save FILE] [--log FILE]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "charthost: %s\n%s", why, kUsage);
  return 2;
}

bool ReadInt(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long v = text ? std::strtol(text, &end, 10) : 0;
  if (!text || end == text || *end || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

// The chart's tools by name: the selection, the cross, or a drawing tool by its kind.
constexpr int kSelectTool = 0;
constexpr int kCrossTool = -1;
// The cross line: what a press places with the cross tool.
constexpr int kCrossLine = 703;

std::optional<int> ToolOf(const std::string& name) {
  if (name == "select") return kSelectTool;
  if (name == "cross") return kCrossTool;
  int kind = 0;
  if (ReadInt(name.c_str(), 701, 999, kind)) return kind;
  return std::nullopt;
}

std::optional<COLORREF> ColourOf(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end) return std::nullopt;
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::string Parse(int argc, char** argv, Options& o) {
  const char *config = nullptr, *pushes = nullptr, *pushMs = nullptr, *layout = nullptr, *size = nullptr;
  const char* view = nullptr;
  const formhost::ValuedOption valued[] = {{"--config", &config}, {"--chart", &o.chart},   {"--csv", &o.csv},
                                           {"--push", &pushes},   {"--push-ms", &pushMs},  {"--layout", &layout},
                                           {"--view", &view},     {"--tool", &o.tool},     {"--size", &size},
                                           {"--events", &o.events}, {"--png", &o.png},     {"--save", &o.save},
                                           {"--log", &o.log},     {"--form-png", &o.formPng}};
  const std::string problem = formhost::ParseCommandLine(argc, argv, valued, &o.file, "chart or form file");
  if (!problem.empty()) return problem;
  o.config = config ? config : formhost::DefaultConfig(ORVEX_SOURCE_DIR);
  if (pushes && !ReadInt(pushes, 0, 1000000, o.pushes)) return "--push takes a count from 0 to 1000000";
  if (pushMs && !ReadInt(pushMs, 0, 60000, o.pushMs)) return "--push-ms takes milliseconds from 0 to 60000";
  if (layout && !ReadInt(layout, 1, 4, o.layout)) return "--layout takes 1, 2, 3 or 4";
  if (view && !ReadInt(view, 4, 10000000, o.view)) return "--view takes a bar count from 4";
  if (o.tool && !ToolOf(o.tool)) return "--tool takes cross, select or the kind of a drawing tool (701 to 999)";
  if (size && !formhost::ParseSize(size, 30, 10000, o.width, o.height))
    return "--size takes WIDTHxHEIGHT from 30x30 to 10000x10000, e.g. 800x600";
  return "";
}

// The chart's script events, read from its script type.
std::vector<CString> ChartEvents() {
  std::vector<CString> events;
  ITypeImpl* probe = CreateFormControl(CShChart::kProgId);
  if (!probe) return events;
  probe->LoadTypeLibrary();
  for (int i = 0; i < probe->GetTypeCount(); ++i)
    if (CTypeInfo* info = probe->GetTypeInfo(i); info && info->IsEvent()) events.push_back(info->GetName());
  DestroyFormControl(CShChart::kProgId, probe);
  return events;
}

// The chart's tips as it shows them, one line each: "tip " and the tip's lines joined by " | ".
WNDPROC g_tipProc = nullptr;

LRESULT PrintShownTip(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ::CallWindowProc(g_tipProc, hwnd, message, wParam, lParam);
  if (message != WM_WINDOWPOSCHANGED || !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) return result;
  char text[1024] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  CString line(text);
  line.Replace("\n", " | ");
  std::printf("tip %s\n", line.GetString());
  std::fflush(stdout);
  return result;
}

bool IsFormFile(const char* path, CString& error) {
  CXMLParser parser;
  if (!parser.Open(path)) {
    error.Format("%s does not read as XML: %s", path, parser.GetErrorText().GetString());
    return false;
  }
  return parser.GetRoot().GetNodeName().CompareNoCase("Form") == 0;
}

class CChartHost {
 public:
  CChartHost(const Options& options, CWinApp& app, CFormLibrary& library, IApplication& application)
      : m_o(options), m_app(app), m_library(library), m_application(application) {}
  ~CChartHost() {
    m_host.SetForm(nullptr);
    m_library.Destroy(m_pForm);
    if (m_host.m_hWnd) m_host.DestroyWindow();
    if (!m_strTempForm.IsEmpty()) ::unlink(m_strTempForm);
  }

  int Run() {
    CReplay replay;
    CString error;
    AddSteps(replay);
    if (m_o.events && !replay.Load(m_o.events, error)) return Fail(2, "%s: %s", m_o.events, error.GetString());
    std::vector<PriceBar> bars;
    if (m_o.csv) {
      int skipped = 0;
      if (!LoadPriceCsv(m_o.csv, bars, skipped, error)) return Fail(2, "%s", error.GetString());
      if (skipped) std::printf("charthost: %s: %d rows that are not eight numbers a chart can draw were skipped\n", m_o.csv, skipped);
    }
    const bool form = IsFormFile(m_o.file, error);
    if (!error.IsEmpty()) return Fail(1, "%s", error.GetString());
    if (!m_host.CreateHost(CString::Formatted("charthost - %s", m_o.file))) return Fail(2, "cannot make a window");
    m_app.m_pMainWnd = &m_host;
    if (!*orvex::display::DriverName()) return Fail(2, "no display could be opened");
    if (!(form ? OpenForm(m_o.file) : OpenChart(m_o.file, m_o.width, m_o.height, error))) {
      return Fail(1, "%s did not open%s%s; see the log %s", m_o.file, error.IsEmpty() ? "" : ": ", error.GetString(),
                  CLog::GetLogFile().GetString());
    }
    if (!FindChart()) return Fail(1, "%s holds no chart%s%s", m_o.file, m_o.chart ? " named " : "", m_o.chart ? m_o.chart : "");
    if (const HWND tip = m_pChart->GetToolTipCtrl().m_hWnd)
      g_tipProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PrintShownTip)));
    Show();
    if (m_o.layout) m_pChart->MakeLayout(m_o.layout);
    if (!bars.empty() && !Feed(bars)) return Fail(1, "the form has no price source \"Prices\" for %s", m_o.csv);
    formhost::PumpUntilIdle(m_app);
    if (m_o.view) ShowNewest(m_o.view);
    std::string why;
    if (m_o.tool && !SelectTool(*ToolOf(m_o.tool), why)) return Fail(2, "%s", why.c_str());
    if (m_o.events && !replay.Play(m_pForm, m_app, error)) return Fail(1, "%s: %s", m_o.events, error.GetString());
    if (m_o.pushes > 0) Push(m_o.pushes, m_o.pushMs);
    return Finish();
  }

 private:
  int Fail(int code, const char* format, ...) ORVEX_PRINTF(3, 4) {
    va_list args;
    va_start(args, format);
    std::fputs("charthost: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    return code;
  }

  bool OpenForm(const char* path) {
    m_pForm = m_library.Create();
    if (!m_pForm) return false;
    m_pForm->SetApplication(&m_application);
    if (!m_pForm->Open(m_host.m_hWnd, path)) return false;
    m_host.SetForm(m_pForm);
    return true;
  }

  // The chart element on a form of its own, written to the temporary folder for the forms
  // library to open; the element's size unless one is given.
  bool OpenChart(const char* path, int width, int height, CString& error) {
    CXMLParser probe;
    probe.Open(path);
    const orvex::XmlNode root = probe.GetRoot();
    if (!width) width = std::atoi(root.GetAttribute("Width", true));
    if (!height) height = std::atoi(root.GetAttribute("Height", true));
    std::string text;
    CString name;
    if (!charthost::MakeHostForm(path, width >= 30 ? width : 640, height >= 30 ? height : 400, ChartEvents(), text,
                                 name, error))
      return false;
    m_strChart = name;
    m_strTempForm.Format("%s/charthost-%d.xml", CMemoryImpl::GetTempDir().GetString(), static_cast<int>(::getpid()));
    FILE* out = std::fopen(m_strTempForm, "wb");
    if (!out) {
      error.Format("cannot write %s", m_strTempForm.GetString());
      m_strTempForm.Empty();
      return false;
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return OpenForm(m_strTempForm);
  }

  bool FindChart() {
    auto chartOf = [this](const char* name) { return dynamic_cast<CShChart*>(m_pForm->FindControl(name)); };
    if (m_o.chart) return (m_pChart = chartOf(m_o.chart)) != nullptr;
    if (!m_strChart.IsEmpty() && (m_pChart = chartOf(m_strChart))) return true;
    CCtrlBase* own = m_pForm->FindControl(nullptr);
    if (!own) return false;
    CStringArray tags, names;
    own->GetControlList(tags, names);
    for (INT_PTR i = 0; i < names.GetSize() && !m_pChart; ++i) m_pChart = chartOf(names[i]);
    return m_pChart != nullptr;
  }

  void Show() {
    RECT rect{0, 0, 0, 0};
    if (CCtrlBase* own = m_pForm->FindControl(nullptr)) own->GetRect(&rect);
    m_host.SetClientSize(rect.right > 0 ? rect.right : 640, rect.bottom > 0 ? rect.bottom : 400);
    m_host.ShowWindow(SW_SHOW);
    m_host.UpdateWindow();
    ::SetForegroundWindow(m_host.m_hWnd);
    formhost::PumpUntilIdle(m_app);
  }

  // Every X axis of every sheet shows its newest bars.
  void ShowNewest(int count) {
    // Every X axis, whatever its kind (a point-and-figure axis is no XAXIS element).
    for (int i = 0; i < m_pChart->GetSheetCnt(); ++i) {
      CSheet* sheet = m_pChart->GetSheet(i);
      for (int a = 0; a < sheet->GetXAxisCnt(); ++a) sheet->GetXAxis(a)->SetPropA("SHOWCOUNT", count);
    }
    m_pChart->Invalidate();
    formhost::PumpUntilIdle(m_app);
  }

  bool Feed(const std::vector<PriceBar>& bars) {
    CCtrlBase* prices = m_pForm->FindControl("Prices");
    IFeedwell* source = prices ? prices->AsFeedwell() : nullptr;
    if (!source) return false;
    m_pFeed = std::make_unique<CPriceFeed>(source, "OutRec");
    m_pFeed->Fill(bars);
    std::printf("charthost: %d bars loaded into Prices\n", m_pFeed->GetBarCount());
    return true;
  }

  // `count` pushes, `ms` apart (0: each as soon as the chart has taken the one before).
  bool Push(int count, int ms) {
    if (!m_pFeed) {
      CCtrlBase* prices = m_pForm->FindControl("Prices");
      IFeedwell* source = prices ? prices->AsFeedwell() : nullptr;
      if (!source) {
        std::printf("charthost: no price source \"Prices\" to push into\n");
        return false;
      }
      m_pFeed = std::make_unique<CPriceFeed>(source, "OutRec");
    }
    for (int i = 0; i < count; ++i) {
      const int n = ++m_nPushed;
      const PriceBar bar = m_pFeed->Push(n);
      std::printf("push %d: %.0f %06.0f close %.2f volume %.0f bars %d\n", n, bar.date, bar.time, bar.close, bar.volume,
                  m_pFeed->GetBarCount());
      if (ms > 0) formhost::PumpUntil(m_app, [] { return false; }, ms);
      else formhost::PumpUntilIdle(m_app);
    }
    std::fflush(stdout);
    return true;
  }

  // Whether a plain tool bar button picks the tool.
  static bool Picks(const CShToolBtn& button, int tool) {
    switch (button.m_nMessage) {
      case WM_CHART_SETDEFAULTBRUSH: return tool == kSelectTool;
      case WM_CHART_SETCROSSINDICATORBRUSH: return tool == kCrossTool || tool == kCrossLine;
      case WM_CHART_SETTRENDLINEBRUSH: return button.m_nParam == tool;
      default: return false;
    }
  }

  // The tool picked with the mouse on the tool bar, so that the chart goes the same way as for a
  // user (the tool bar tells the chart its tool changed, which ends the cross tool): a click on
  // the tool's button, or pointing at the trend-lines button and a click on the tool's cell of
  // the grid that opens.
  bool SelectTool(int tool, std::string& why) {
    if (tool != kSelectTool && tool != kCrossTool && !std::unique_ptr<CTrendLineBase>(vantrel::NewTrendLine(tool))) {
      why = "the chart has no drawing tool of kind " + std::to_string(tool);
      return false;
    }
    CShToolBar* bar = m_pChart->GetToolBar();
    if (!bar || !bar->IsVisible()) {
      why = "the chart shows no tool bar to pick the tool on";
      return false;
    }
    const HWND chart = m_pChart->GetSafeHwnd();
    auto click = [&](CPoint at) {
      orvex::display::MouseMove(chart, at.x, at.y);
      orvex::display::Click(chart, at.x, at.y);
      formhost::PumpUntilIdle(m_app);
    };
    for (int i = 0; i < bar->GetButtonCnt(); ++i) {
      CShToolBtn* button = bar->GetButton(i);
      if (dynamic_cast<CShDropBtn*>(button) || !Picks(*button, tool)) continue;
      click(button->m_rcRect.CenterPoint());
      return true;
    }
    CShTrendLineBtn* lines = m_pChart->GetTrendLinesBtn();
    for (int cell = 0; lines && tool > 0 && cell < CShTrendLineBtn::kCells; ++cell) {
      if (CShTrendLineBtn::CellType(cell) != tool) continue;
      const CPoint on = lines->m_rcRect.CenterPoint();
      orvex::display::MouseMove(chart, on.x, on.y);
      formhost::PumpUntilIdle(m_app);
      click(lines->GetCellRect(cell).CenterPoint());
      return true;
    }
    why = "the chart's tool bar has no button for tool " + std::to_string(tool) +
          (lines ? "" : " (its trend-lines button comes with ToolBarType 1)");
    return false;
  }

  // The form opened anew on the chart of `path`, the size of the chart now, fed with the bars
  // the price source holds now.
  bool Reload(const char* path, std::string& why) {
    const std::vector<PriceBar> bars = m_pFeed ? m_pFeed->GetBars() : std::vector<PriceBar>();
    const CRect size = m_pChart->GetRect();
    m_pFeed.reset();
    m_host.SetForm(nullptr);
    m_library.Destroy(m_pForm);
    m_pForm = nullptr;
    m_pChart = nullptr;
    m_strChart.Empty();
    CString error;
    if (!OpenChart(path, size.Width(), size.Height(), error) || !FindChart()) {
      why = std::string(path) + " did not open" + (error.IsEmpty() ? "" : ": " + error.str());
      return false;
    }
    Show();
    if (!bars.empty() && !Feed(bars)) {
      why = "the chart has no price source \"Prices\"";
      return false;
    }
    formhost::PumpUntilIdle(m_app);
    return true;
  }

  // The chart host's own replay steps.
  void AddSteps(CReplay& replay) {
    using Args = CReplay::Args;
    auto check = [](bool (*valid)(const std::string&), const char* what) {
      return [valid, what](const Args& args, std::string& why) {
        if (!valid(args[0])) why = what;
        return why.empty();
      };
    };
    auto count = [](const std::string& text) {
      int n = 0;
      return ReadInt(text.c_str(), 1, 100000, n);
    };
    auto step = [this](auto body) {
      return [this, body](const Args& args, IFormCtrl*& form, std::string& why) {
        const bool ok = body(args[0], why);
        form = m_pForm;
        return ok;
      };
    };
    replay.AddVerb({"tool", 1, 1,
                    check([](const std::string& t) { return ToolOf(t).has_value(); },
                          "TOOL is cross, select or the kind of a drawing tool (701 to 999)"),
                    step([this](const std::string& t, std::string& why) { return SelectTool(*ToolOf(t), why); })});
    replay.AddVerb({"color", 1, 1, check([](const std::string& t) { return ColourOf(t).has_value(); }, "the colour is #RRGGBB"),
                    step([this](const std::string& t, std::string&) {
                      ::SendMessage(m_pChart->GetSafeHwnd(), WM_CHART_SETCOLOR, 0, *ColourOf(t));
                      formhost::PumpUntilIdle(m_app);
                      return true;
                    })});
    replay.AddVerb({"push", 1, 1, check(count, "N is a count from 1 to 100000"),
                    step([this](const std::string& n, std::string& why) {
                      if (Push(std::atoi(n.c_str()), 0)) return true;
                      why = "the form has no price source \"Prices\"";
                      return false;
                    })});
    replay.AddVerb({"save", 1, 1, nullptr, step([this](const std::string& path, std::string& why) {
                      if (Save(path.c_str())) return true;
                      why = "cannot save the chart to " + path;
                      return false;
                    })});
    replay.AddVerb({"reload", 1, 1, nullptr,
                    step([this](const std::string& path, std::string& why) { return Reload(path.c_str(), why); })});
  }

  int Finish() {
    formhost::PumpUntilIdle(m_app);
    const HWND window = m_pChart->GetSafeHwnd();
    if (m_o.png && !orvex::display::CapturePng(window, m_o.png, true)) return Fail(1, "cannot write %s", m_o.png);
    if (m_o.png) std::printf("charthost: wrote %s\n", m_o.png);
    if (m_o.formPng && !orvex::display::CapturePng(m_host.m_hWnd, m_o.formPng, true))
      return Fail(1, "cannot write %s", m_o.formPng);
    if (m_o.formPng) std::printf("charthost: wrote %s\n", m_o.formPng);
    if (m_o.save && !Save(m_o.save)) return Fail(1, "cannot save the chart to %s", m_o.save);
    if (m_o.Headless()) return 0;
    if (formhost::ShowsNothing(orvex::display::DriverName())) {
      std::printf("charthost: the \"%s\" display shows nothing; done\n", orvex::display::DriverName());
      return 0;
    }
    return m_app.Run();
  }

  bool Save(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
    const bool ok = CXMLData::StartUniCode(file) && m_pChart->SaveXML(file, 0);
    file.Close();
    if (ok) std::printf("charthost: saved %s\n", path);
    return ok;
  }

  const Options& m_o;
  CWinApp& m_app;
  CFormLibrary& m_library;
  IApplication& m_application;
  CHostWindow m_host;
  IFormCtrl* m_pForm = nullptr;
  CShChart* m_pChart = nullptr;
  CString m_strChart;
  CString m_strTempForm;
  std::unique_ptr<CPriceFeed> m_pFeed;
  int m_nPushed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv, kUsage);
  Options options;
  const std::string problem = Parse(argc, argv, options);
  if (!problem.empty()) return Usage(problem.c_str());
  return formhost::RunHost("charthost", options.config, options.log, options.Headless(), "chart",
                           [&](CWinApp& app, CFormLibrary& library, IApplication& application) {
                             return CChartHost(options, app, library, application).Run();
                           });
}
