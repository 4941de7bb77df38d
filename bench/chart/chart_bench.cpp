// The stock chart at 1600x900 on the web-chart peer's data (../shared/peers/web-chart): N one-minute
// bars of the same seeded random walk, drawn as candles with five moving averages (5, 10, 20, 60,
// 120 bars) in one pane and volume sticks in a pane below. Each case runs to the painted frame:
// the chart's paint into its memory bitmap, the copy to the window and the window's present.
//
//   DataSetToFirstPaint/N  the bars are put into the request's data set; the graphs compute, the
//                          axes take their ranges and the chart paints (all N bars in view, the
//                          chart's default). Making the chart is not timed, as the peer's figure
//                          leaves out chart creation. A new chart each time: first_ms is the
//                          process's first, median_ms the median of the five after it.
//   SourceToFirstPaint/N/view  the same through the chart's own intake: the data source's update
//                          (its fields hold the bars) to the painted frame, with the newest 257
//                          bars in view (view 1, as the peer's default) or all N (view 0).
//   FullRedraw/N           all N bars in view, the whole chart invalidated and painted again
//                          (median_ms: the median of the redraws).
//   Tick/N/view            one real-time push through the data source's fields: the newest bar's
//                          close moves and its high and low widen; the moving averages follow;
//                          painted. view 0: all N bars; view 1: the newest 257 (the peer's
//                          default view). Median and p99 over 1,000 ticks as counters.
//   KindTick/kind/N/append/view  one push with a single graph kind in the price pane (and the
//                          current-price tag, as the shipped chart form has it): the
//                          newest bar moved (append 0) or a new bar opened (append 1); view as for
//                          Tick (a new bar with the newest 257 in view moves them all one slot);
//                          median and p99 as for Tick.
//   NewBars/N/view         a run of new bars on the full chart: the worst tick (max_ms) and the
//                          first new bar after the chart was filled (first_ms); view as for Tick
//                          (view 1: the newest 257, the view a trader watches new bars in).
//   DragZoomStep/N/view    one mouse step of a zoom drag across the price pane (band and date
//                          labels follow the mouse), painted; view as for Tick.
//   WheelScroll/N/view     one wheel notch over the price pane (five bars), painted.
//   TrendLineDrag/N/part/view  a trend line placed with the mouse on the price pane, then dragged
//                          by its end (part 0) or its body (part 1) in strokes of 100 injected
//                          mouse moves; a frame is one move: the message handled, the XOR outline
//                          drawn on the back buffer and the changed area shown in the window.
//                          press_*: the button-down (the pane repainted with the outline);
//                          release_*: the button-up and the chart's one full repaint.
// The first paint and the full redraw also give, as medians per timed step, the processor time of
// the painting thread (thread_cpu_ms) and of the whole process (process_cpu_ms), how often the
// thread gave up its core (yields) or had it taken by the scheduler (preemptions), and the
// process's threads: a loaded machine shows as wall time far above the thread's processor time.
// peak_rss_mb is the process's peak resident size when the case ends (run one N per process
// for a figure per size, as compare.sh does).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "VantrelPlugIn.h"
#include "XAxis.h"
#include "XMLParser.h"
#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "data/WarmMemory.h"
#include "graphs/GraphBase.h"
#include "painted.h"
#include "platform/display.h"
#include "platform/win.h"
#include "support/FakeApplication.h"
#include "support/FakeFormCtrl.h"
#include "tools/TrendLineBase.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- the peer's data: mulberry32, Box-Muller, prices to two decimals ----

struct Bars {
  std::vector<double> date, time, open, high, low, close, volume;  // oldest first
  std::vector<double> tickClose, tickHigh, tickLow;
};

double Round2(double x) { return std::floor(x * 100 + 0.5) / 100; }

Bars MakeBars(int n, int ticks) {
  std::uint32_t a = 42;
  auto rand = [&a]() {
    a += 0x6D2B79F5u;
    std::uint32_t t = a;
    t = static_cast<std::uint32_t>((t ^ (t >> 15)) * static_cast<std::uint64_t>(t | 1));
    t ^= t + static_cast<std::uint32_t>((t ^ (t >> 7)) * static_cast<std::uint64_t>(t | 61));
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
  };
  auto normal = [&rand]() {
    double u = 0;
    while (u == 0) u = rand();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * rand());
  };
  Bars b;
  double close = 100;
  for (int i = 0; i < n; ++i) {
    const double open = close;
    const double ret = 0.0015 * normal();
    close = Round2(std::max(1.0, open * std::exp(ret)));
    const double high = Round2(std::max(open, close) * (1 + std::fabs(normal()) * 0.0008));
    const double low = Round2(std::min(open, close) * (1 - std::fabs(normal()) * 0.0008));
    // One bar a minute from 2024-01-02 00:00.
    const long minutes = i;
    const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::year(2024) / 1 / 2) +
                                          std::chrono::days(minutes / 1440)};
    b.date.push_back(int(day.year()) * 10000 + unsigned(day.month()) * 100 + unsigned(day.day()));
    b.time.push_back((minutes % 1440) / 60 * 10000 + (minutes % 60) * 100);
    b.open.push_back(open);
    b.high.push_back(std::max({high, open, close}));
    b.low.push_back(std::min({low, open, close}));
    b.close.push_back(close);
    b.volume.push_back(std::floor(800 + 1500 * rand() + 400000 * std::fabs(ret) + 0.5));
  }
  double c = b.close.back(), hi = b.high.back(), lo = b.low.back();
  for (int j = 0; j < ticks; ++j) {
    c = Round2(std::max(1.0, c * std::exp(0.0004 * normal())));
    hi = std::max(hi, c);
    lo = std::min(lo, c);
    b.tickClose.push_back(c);
    b.tickHigh.push_back(hi);
    b.tickLow.push_back(lo);
  }
  return b;
}

// One moving average of the catalog's "MA" with its period and colour.
std::string MovingAverage(int idx, int period, const char* colour) {
  return "<GRAPH IDX='" + std::to_string(idx) + "' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'><CHARTDATA><FORMULAR><ARG TEXT='Period'>" +
         std::to_string(period) +
         "</ARG></FORMULAR><CHARTPROPERTY TEXT='Lines'><SUBGRAPH><PYTHON>MA(c, __nArg1)</PYTHON><TITLE TEXT='Title'>MA "
         "__nArg1</TITLE><LINEWIDTH TEXT='Width'>1</LINEWIDTH><COLOR1 TEXT='Colour'>" +
         colour + "</COLOR1><COLOR2 TEXT='Second colour' VISIBLE='0'>#0040C8</COLOR2></SUBGRAPH></CHARTPROPERTY></CHARTDATA></GRAPH>";
}

// Candles and the peer's five averages (its colours) above, volume below.
std::string ChartXml() {
  return "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"1600\" Height=\"900\"><SHEET IDX='0'><RECT>0,0,1600,900</RECT>"
         "<REQUEST IDX='0'><TERMTYPE>4</TERMTYPE><TICK>1</TICK>"
         "<DATEVAR>Prices.OutRec.Date</DATEVAR><TIMEVAR>Prices.OutRec.Time</TIMEVAR><OPENVAR>Prices.OutRec.Open</OPENVAR>"
         "<HIGHVAR>Prices.OutRec.High</HIGHVAR><LOWVAR>Prices.OutRec.Low</LOWVAR><CLOSEVAR>Prices.OutRec.Close</CLOSEVAR>"
         "<VOLVAR>Prices.OutRec.Volume</VOLVAR></REQUEST>"
         "<XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS><YAXIS IDX='0'><ALIGN>2</ALIGN><GRID>1</GRID></YAXIS>"
         "<YAXIS IDX='1'><ALIGN>2</ALIGN></YAXIS>"
         "<SUBFRAME IDX='0'><RECT>0,0,1600,720</RECT><AXISVISIBLITY>0,0,1,0</AXISVISIBLITY>"
         "<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>" +
         MovingAverage(1, 5, "#E91E63") + MovingAverage(2, 10, "#FF9800") + MovingAverage(3, 20, "#4CAF50") +
         MovingAverage(4, 60, "#2196F3") + MovingAverage(5, 120, "#9C27B0") +
         "</SUBFRAME><SUBFRAME IDX='1'><RECT>0,720,1600,900</RECT><AXISVISIBLITY>0,0,1,1</AXISVISIBLITY>"
         "<GRAPH IDX='0' DATATYPE=\"Volume\" XAXIS='0' YAXIS='1'/></SUBFRAME></SHEET></Chart>";
}

// One graph kind in the price pane (with the axis its kind asks for), volume below, in the look
// of the chart form the client ships: the current-price tag over the price pane (its line and
// its post on the price axis, which every push moves) and the volume pane's own background.
std::string KindXml(const char* dataType) {
  std::string xml = ChartXml();
  const std::size_t from = xml.find("<GRAPH IDX='0' DATATYPE=\"Candle\"");
  const std::size_t to = xml.find("</SUBFRAME>", from);
  xml.replace(from, to - from,
              std::string("<GRAPH IDX='0' DATATYPE=\"") + dataType +
                  "\" XAXIS='0' YAXIS='0'/><GRAPH IDX='1' DATATYPE=\"CurPrice\" XAXIS='0' YAXIS='0'/>");
  const std::string volumePane = "<AXISVISIBLITY>0,0,1,1</AXISVISIBLITY>";
  return xml.insert(xml.find(volumePane) + volumePane.size(), "<GRAPHBGCOLOR>#F4F7FC</GRAPHBGCOLOR>");
}

const char* const kFields[] = {"Date", "Time", "Open", "High", "Low", "Close", "Volume"};

// The chart on a form with its price source, the way a screen holds it.
struct Screen {
  FakeApplication app;
  FakeFormCtrl form{1600, 900};
  CFeedwellImpl prices;
  CShChart* chart = nullptr;

  explicit Screen(const std::string& xml = ChartXml()) {
    form.SetScriptEngine(app.GetScript("Python"));
    form.SetApplication(&app);
    prices.SetName("Prices");
    CRecordInfo* record = prices.AddRecord("OutRec", 0, TRUE);
    for (const char* name : kFields) prices.AddField(record, name, FIELD_STRING);
    form.Place(&prices, 1001);
    chart = dynamic_cast<CShChart*>(CreateFormControl(CShChart::kProgId));
    CXMLParser parser;
    parser.loadXML(xml.c_str());
    chart->SetTag("Chart");
    chart->LoadXML(parser.GetRoot());
    form.Place(chart);
    chart->LoadXMLChild(parser.GetRoot());
    chart->FindBindables();
    chart->AfterLoad();
    Pump();
  }
  ~Screen() {
    form.RemoveControl(chart);
    DestroyFormControl(CShChart::kProgId, static_cast<CCtrlBindableBase*>(chart));
  }
  CSheet* Sheet() { return chart->GetSheet(0); }
  IField* Field(const char* name) { return prices.GetField(CString("Prices.OutRec.") + name); }

  // Paints what is invalid and presents it (the window system presents when the queue is empty).
  void Pump() {
    ::UpdateWindow(chart->GetSafeHwnd());
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }

  // The data set takes the bars (newest first), sized as the chart's price sources size it, and
  // the chart computes and paints them.
  void Show(const Bars& b) {
    CDataSet& data = *Sheet()->GetDataSet(0);
    const std::vector<double>* from[] = {&b.date, &b.time, &b.open, &b.high, &b.low, &b.close, &b.volume};
    CSeries* to[] = {&data.m_arrDate, &data.m_arrTime, &data.m_arrOpen, &data.m_arrHigh,
                                    &data.m_arrLow,  &data.m_arrClose, &data.m_arrVolume};
    for (int s = 0; s < 7; ++s) {
      vantrel::SizeForWrite(*to[s], static_cast<INT_PTR>(from[s]->size()));
      std::reverse_copy(from[s]->begin(), from[s]->end(), to[s]->GetData());
    }
    data.SetChangedNewest(-1);
    Sheet()->UpdateThis();
    Sheet()->UpdateAxis(nullptr);
    chart->Invalidate();
    Pump();
  }

  // The fields hold the bars too, for pushes through the data source (not timed); with `update`
  // the source tells the chart.
  void FillFields(const Bars& b, bool update = true) {
    const std::vector<double>* from[] = {&b.date, &b.time, &b.open, &b.high, &b.low, &b.close, &b.volume};
    for (int s = 0; s < 7; ++s) {
      IField* field = Field(kFields[s]);
      field->RemoveAll();
      for (auto v = from[s]->rbegin(); v != from[s]->rend(); ++v) field->Add(CString::Formatted("%.2f", *v));
    }
    if (!update) return;
    prices.UpdateField();
    Pump();
  }
};

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

const Bars& Data(int n) {
  static std::map<int, Bars> made;
  auto found = made.find(n);
  if (found == made.end()) found = made.emplace(n, MakeBars(n, 2000)).first;
  return found->second;
}

bool SamePicture(const CSurface& a, const CSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  return true;
}

// The pixel columns of the price pane (the top 720 rows, left of the price axis) where the chart
// differs from its picture before the bars came: the columns the bars were drawn in.
int PaintedColumns(const CSurface& after, const CSurface& before) {
  if (after.Width() != before.Width() || after.Height() != before.Height()) return 0;
  const int width = std::min(after.Width(), 1500), height = std::min(after.Height(), 720);
  int columns = 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (after.Row(y)[x] != before.Row(y)[x]) {
        ++columns;
        break;
      }
  return columns;
}

// Fails the case when the bars did not reach most of the pane's width, or when the timed paint
// left a part of the chart unpainted: a paint still asked for, or pixels of the marker colour
// that `marker` filled the chart with before it.
bool CheckPainted(benchmark::State& state, Screen& screen, const CSurface& before, const bench::PaintMarker* marker = nullptr) {
  const HWND hwnd = screen.chart->GetSafeHwnd();
  const bool left = ::GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
  const std::unique_ptr<CSurface> after = orvex::display::Capture(hwnd, true);
  const int columns = after ? PaintedColumns(*after, before) : 0;
  state.counters["painted_columns"] = columns;
  static std::string fault;
  if (marker && !marker->Works()) fault = "the chart's pixels could not be marked before the timed paint";
  else if (left) fault = "the chart was left to paint after the timed work";
  else if (marker && after && marker->Left(*after))
    fault = "the timed paint left " + std::to_string(marker->Left(*after)) + " pixels of the chart unpainted";
  else if (columns < 1000) fault = "the bars were not painted across the price pane";
  else return true;
  state.SkipWithError(fault.c_str());
  return false;
}

// The frames of a run of pushes, checked outside the timed work: each push must have asked the
// chart for a paint (Pushed, between the push and the pump, where the part asked for is filled
// with a marker colour) and the pump must have painted all of it (Step: no update left, as
// capturing would paint what is left, and no marker pixel left, as a paint that drew nothing
// would leave them). A push that moved the price the chart's current-price tag shows must change
// the picture; changed_frames counts the pushes that changed it (with every bar in view and no
// tag, a push that moves the newest bar inside its pixel column changes none).
class FrameCheck {
 public:
  explicit FrameCheck(Screen& screen)
      : m_hwnd(screen.chart->GetSafeHwnd()), m_marker(m_hwnd), m_before(orvex::display::Capture(m_hwnd, true)) {}

  void Pushed() { m_asked += m_marker.PlantWhereAsked() ? 1 : 0; }

  void Step(bool mustChange = false) {
    ++m_pushes;
    if (::GetUpdateRect(m_hwnd, nullptr, FALSE)) ++m_left;
    std::unique_ptr<CSurface> now = orvex::display::Capture(m_hwnd, true);
    if (!now || m_marker.Left(*now)) ++m_unpainted;
    if (!now || !m_before || !SamePicture(*now, *m_before)) ++m_changed;
    else if (mustChange) ++m_unchanged;
    m_before = std::move(now);
  }

  // Fails the case unless every push asked for a paint and had it done, all of it, in its time.
  bool Check(benchmark::State& state) {
    state.counters["changed_frames"] = m_changed;
    static std::string fault;
    const std::string of = " of " + std::to_string(m_pushes) + " pushes";
    if (!m_marker.Works()) fault = "the chart's pixels could not be marked before the pumps";
    else if (m_asked < m_pushes) fault = "pushes did not ask to repaint the chart: " + std::to_string(m_pushes - m_asked) + of;
    else if (m_left) fault = "frames were left to paint after the timed work: " + std::to_string(m_left) + of;
    else if (m_unpainted) fault = "the chart was not painted where pushes asked: " + std::to_string(m_unpainted) + of;
    else if (m_unchanged) fault = "the current price did not follow the push: " + std::to_string(m_unchanged) + of;
    else return true;
    state.SkipWithError(fault.c_str());
    return false;
  }

 private:
  HWND m_hwnd;
  bench::PaintMarker m_marker;
  std::unique_ptr<CSurface> m_before;
  int m_pushes = 0, m_asked = 0, m_left = 0, m_unpainted = 0, m_changed = 0, m_unchanged = 0;
};

// The processor time behind a stretch of wall time, to tell the chart's own work from waiting for a
// core: this thread's and the whole process's (any other thread the paint woke), and how often the
// thread gave up its core or had it taken away.
struct Spent {
  double threadMs = 0, processMs = 0, yielded = 0, preempted = 0;
  static double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  static Spent Now() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return Spent{Ms(CLOCK_THREAD_CPUTIME_ID), Ms(CLOCK_PROCESS_CPUTIME_ID), static_cast<double>(usage.ru_nvcsw),
                 static_cast<double>(usage.ru_nivcsw)};
  }
  Spent operator-(const Spent& o) const {
    return Spent{threadMs - o.threadMs, processMs - o.processMs, yielded - o.yielded, preempted - o.preempted};
  }
};

// The pages this thread has faulted in so far (minor and major faults).
double ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

int ThreadCount() {
  int threads = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++threads;
    closedir(dir);
  }
  return threads;
}

// Medians of the processor time per timed stretch beside the wall time's, and the process's threads.
void SpentCounters(benchmark::State& state, std::vector<Spent> spent) {
  if (spent.empty()) return;
  auto median = [&spent](double Spent::*field) {
    std::vector<double> v;
    for (const Spent& s : spent) v.push_back(s.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["thread_cpu_ms"] = median(&Spent::threadMs);
  state.counters["process_cpu_ms"] = median(&Spent::processMs);
  state.counters["yields"] = median(&Spent::yielded);
  state.counters["preemptions"] = median(&Spent::preempted);
  state.counters["threads"] = ThreadCount();
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The first chart of the process pays for memory the process never touched before; as the peer
// does, its time is given apart (first_ms, first_page_faults) and median_ms and page_faults are
// those of the charts after it. The chart library touches memory for it ahead on a thread of its
// own from when it is loaded (data/WarmMemory.h): the client loads it when it makes its first
// chart, this program when it starts. warm_ms is how long that took from the load, make_ms how
// long making the first chart took, and warm_ready whether the warm-up had ended when the chart
// was made and its bars came; the case does not wait for it.
void BM_DataSetToFirstPaint(benchmark::State& state) {
  const Bars& bars = Data(static_cast<int>(state.range(0)));
  std::vector<double> times;
  std::vector<Spent> spent;
  double faults = 0;
  for (auto _ : state) {
    const auto making = Clock::now();
    auto screen = std::make_unique<Screen>();
    if (times.empty()) {
      state.counters["make_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - making).count();
      state.counters["warm_ready"] = vantrel::WarmMemoryReady() ? 1 : 0;
    }
    const std::unique_ptr<CSurface> before = orvex::display::Capture(screen->chart->GetSafeHwnd(), true);
    const bench::PaintMarker marker(screen->chart->GetSafeHwnd());
    marker.Plant();
    const long faultsBefore = MinorFaults();
    const Spent spentBefore = Spent::Now();
    const auto start = Clock::now();
    screen->Show(bars);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!times.empty()) spent.push_back(Spent::Now() - spentBefore);
    state.SetIterationTime(seconds);
    const long faulted = MinorFaults() - faultsBefore;
    if (times.empty()) {
      state.counters["first_ms"] = seconds * 1000;
      state.counters["first_page_faults"] = static_cast<double>(faulted);
    } else {
      faults += static_cast<double>(faulted);
    }
    times.push_back(seconds * 1000);
    if (!CheckPainted(state, *screen, *before, &marker)) return;
    screen.reset();
  }
  if (times.size() > 1) {
    std::sort(times.begin() + 1, times.end());
    state.counters["median_ms"] = times[1 + (times.size() - 1) / 2];
    state.counters["page_faults"] = faults / static_cast<double>(times.size() - 1);
  }
  SpentCounters(state, spent);
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["warm_ms"] = vantrel::WaitForWarmMemory();
}

void FrameCounters(benchmark::State& state, std::vector<double>& times);
void SetView(Screen& screen, int view);

// The same through the chart's own intake, as the peer's setData is its own: the data source's
// fields hold the reply's N bars (filled untimed), and the timed work is the source's update to
// the painted frame: the chart's request reads the fields into its data set, the graphs compute,
// the axes range and the chart paints, with the newest 257 bars in view (view 1, the peer's
// default) or all of them (view 0). A new chart each time; first_ms and median_ms as above.
void BM_SourceToFirstPaint(benchmark::State& state) {
  const Bars& bars = Data(static_cast<int>(state.range(0)));
  const int view = static_cast<int>(state.range(1));
  std::vector<double> times;
  for (auto _ : state) {
    auto screen = std::make_unique<Screen>();
    SetView(*screen, view);
    const std::unique_ptr<CSurface> before = orvex::display::Capture(screen->chart->GetSafeHwnd(), true);
    screen->FillFields(bars, false);
    const bench::PaintMarker marker(screen->chart->GetSafeHwnd());
    marker.Plant();
    const auto start = Clock::now();
    screen->prices.UpdateField();
    screen->Pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (times.empty()) state.counters["first_ms"] = seconds * 1000;
    times.push_back(seconds * 1000);
    const INT_PTR count = screen->Sheet()->GetDataSet(0)->m_arrClose.GetSize();
    if (count != state.range(0)) {
      state.SkipWithError("the bars did not reach the data set");
      return;
    }
    state.counters["bars_in_view"] = screen->Sheet()->GetXAxis(0)->GetShowWidth();
    if (!CheckPainted(state, *screen, *before, &marker)) return;
    screen.reset();
  }
  if (times.size() > 1) {
    std::sort(times.begin() + 1, times.end());
    state.counters["median_ms"] = times[1 + (times.size() - 1) / 2];
  }
}

// Each redraw is checked outside its time: the chart is filled with a marker colour before it,
// and after it nothing is left to paint and the picture is the one the bars were first painted
// as, every pixel (a redraw that painted nothing would leave the marker).
void BM_FullRedraw(benchmark::State& state) {
  Screen screen;
  const HWND hwnd = screen.chart->GetSafeHwnd();
  const std::unique_ptr<CSurface> blank = orvex::display::Capture(hwnd, true);
  screen.Show(Data(static_cast<int>(state.range(0))));
  // ORVEX_BENCH_PNG=prefix writes the picture of each size, to look at.
  if (const char* prefix = std::getenv("ORVEX_BENCH_PNG"))
    orvex::display::CapturePng(hwnd, (std::string(prefix) + std::to_string(state.range(0)) + ".png").c_str(), true);
  const std::unique_ptr<CSurface> shown = orvex::display::Capture(hwnd, true);
  if (!CheckPainted(state, screen, *blank)) return;
  const bench::PaintMarker marker(hwnd);
  if (!marker.Works()) {
    state.SkipWithError("the chart's pixels could not be marked before the redraws");
    return;
  }
  std::vector<double> times;
  std::vector<Spent> spent;
  for (auto _ : state) {
    marker.Plant();
    const Spent spentBefore = Spent::Now();
    const auto start = Clock::now();
    screen.chart->Invalidate();
    screen.Pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    spent.push_back(Spent::Now() - spentBefore);
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    const bool left = ::GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
    const std::unique_ptr<CSurface> now = orvex::display::Capture(hwnd, true);
    const char* fault = left ? "the redraw was left to paint after the timed work"
                        : !now || marker.Left(*now) ? "the redraw left the chart unpainted"
                        : !SamePicture(*now, *shown)
                            ? "the redraw painted another picture than the bars' first"
                            : nullptr;
    if (fault) {
      state.SkipWithError(fault);
      return;
    }
  }
  // The median, as the peer gives its redraws.
  FrameCounters(state, times);
  SpentCounters(state, spent);
  state.counters["painted_columns"] = PaintedColumns(*shown, *blank);
  state.counters["bars_in_view"] = screen.Sheet()->GetXAxis(0)->GetShowWidth();
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_Tick(benchmark::State& state) {
  const Bars& bars = Data(static_cast<int>(state.range(0)));
  Screen screen;
  screen.FillFields(bars);
  if (state.range(1) == 1) {
    screen.Sheet()->GetXAxis(0)->SetShowCount("257");
    screen.chart->Invalidate();
    screen.Pump();
  }
  IField* close = screen.Field("Close");
  IField* high = screen.Field("High");
  IField* low = screen.Field("Low");
  CDataSet& data = *screen.Sheet()->GetDataSet(0);
  FrameCheck frames(screen);
  std::vector<double> times;
  std::size_t j = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    close->SetAtReal(0, CString::Formatted("%.2f", bars.tickClose[j % bars.tickClose.size()]));
    high->SetAtReal(0, CString::Formatted("%.2f", bars.tickHigh[j % bars.tickHigh.size()]));
    low->SetAtReal(0, CString::Formatted("%.2f", bars.tickLow[j % bars.tickLow.size()]));
    screen.prices.UpdateFieldReal(1);
    const auto pushed = Clock::now();
    frames.Pushed();
    const auto resumed = Clock::now();
    screen.Pump();
    const double seconds = std::chrono::duration<double>(pushed - start + (Clock::now() - resumed)).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    if (data.m_arrClose.GetSize() == 0 || CString::Formatted("%.2f", data.m_arrClose[0]) !=
                                              CString::Formatted("%.2f", bars.tickClose[j % bars.tickClose.size()])) {
      state.SkipWithError("the push did not reach the data set");
      return;
    }
    frames.Step();
    ++j;
  }
  if (!frames.Check(state)) return;
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, static_cast<std::size_t>(std::ceil(times.size() * 0.99)) - 1)];
    state.counters["max_ms"] = times.back();
  }
  state.counters["bars_in_view"] = screen.Sheet()->GetXAxis(0)->GetShowWidth();
  state.counters["peak_rss_mb"] = PeakRssMb();
}


// The kinds a price pane can show, for the per-kind ticks.
const char* const kKinds[] = {"Candle",         "CandleVolume", "EquiVolume", "Ichimoku",      "ReverseCurve",
                              "PointAndFigure", "ThreeLineBreak", "Tower",    "VolumeAtPrice", "CandlePattern",
                              "EventSignal",    "Line"};

// The next minute's bar into the data source's fields, opening at `price` (pushed with the next
// UpdateFieldReal).
void PushNewBar(IField* const fields[7], double price, double& date, double& time) {
  time += static_cast<int>(time) % 10000 == 5900 ? 4100 : 100;
  if (time >= 240000) time = 0, date += 1;
  const double values[7] = {date, time, price, price, price, price, 1000};
  for (int f = 0; f < 7; ++f) fields[f]->InsertAt(0, CString::Formatted("%.2f", values[f]));
}

// One push through the data source's fields with a single graph kind in the price pane, to the
// painted frame. Arguments: the kind (an index into kKinds), the bars, 0 for a push that moves
// the newest bar (close, high and low) or 1 for one that opens a new bar, and the view. Fails
// unless every push reached the data set and the graph has its results.
void BM_KindTick(benchmark::State& state) {
  const char* kind = kKinds[state.range(0)];
  const Bars& bars = Data(static_cast<int>(state.range(1)));
  const bool append = state.range(2) == 1;
  const int view = static_cast<int>(state.range(3));
  state.SetLabel(std::string(kind) + (append ? " new bar" : " newest bar") + (view == 1 ? ", newest 257" : ""));
  Screen screen(KindXml(kind));
  screen.FillFields(bars);
  SetView(screen, view);
  CDataSet& data = *screen.Sheet()->GetDataSet(0);
  CGraphBase* graph = screen.Sheet()->GetFrame(0)->GetGraph(0);
  IField* fields[7];
  for (int f = 0; f < 7; ++f) fields[f] = screen.Field(kFields[f]);
  const int before = static_cast<int>(data.m_arrClose.GetSize());
  FrameCheck frames(screen);
  std::vector<double> times;
  std::size_t j = 0;
  double date = bars.date.back(), time = bars.time.back();
  CString shownClose = CString::Formatted("%.2f", data.m_arrClose[0]);
  for (auto _ : state) {
    const std::size_t k = j % bars.tickClose.size();
    const CString close = CString::Formatted("%.2f", bars.tickClose[k]);
    const auto start = Clock::now();
    if (append) {
      PushNewBar(fields, bars.tickClose[k], date, time);
    } else {
      fields[5]->SetAtReal(0, close);
      fields[3]->SetAtReal(0, CString::Formatted("%.2f", bars.tickHigh[k]));
      fields[4]->SetAtReal(0, CString::Formatted("%.2f", bars.tickLow[k]));
    }
    screen.prices.UpdateFieldReal(1);
    const auto pushed = Clock::now();
    frames.Pushed();
    const auto resumed = Clock::now();
    screen.Pump();
    const double seconds = std::chrono::duration<double>(pushed - start + (Clock::now() - resumed)).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    if (data.m_arrClose.GetSize() == 0 || CString::Formatted("%.2f", data.m_arrClose[0]) != close) {
      state.SkipWithError("the push did not reach the data set");
      break;
    }
    // The tag shows the close: a push that moved it must change the picture.
    frames.Step(close != shownClose);
    shownClose = close;
    ++j;
  }
  frames.Check(state);
  // ORVEX_BENCH_PNG=prefix writes the chart after the pushes, to look at; each view has a file of its own.
  if (const char* prefix = std::getenv("ORVEX_BENCH_PNG"))
    orvex::display::CapturePng(screen.chart->GetSafeHwnd(),
                               (std::string(prefix) + "kind-" + kind + (append ? "-new" : "-newest") + (view == 1 ? "-257" : "") + ".png").c_str(), true);
  int first = 0, last = 0, count = 0;
  if (!graph || !graph->GetAxisInfo(first, last, count)) state.SkipWithError("the graph has no results");
  if (append && static_cast<int>(data.m_arrClose.GetSize()) != before + static_cast<int>(j))
    state.SkipWithError("the new bars did not reach the data set");
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, static_cast<std::size_t>(std::ceil(times.size() * 0.99)) - 1)];
    state.counters["max_ms"] = times.back();
  }
}

// A run of new bars on the full chart (candles, the five averages, volume), every bar in view
// (view 0) or the newest 257 (view 1): each push opens the next minute's bar, to the painted
// frame. The first new bar after the chart was filled is given apart (first_ms); max_ms is the
// run's worst tick, max_cpu_ms the most processor time the painting thread spent on one tick, and
// first_faults / max_faults the pages the painting thread faulted in during the first tick and
// during its worst. Fails unless every push asked for a paint and had it painted in its time (as
// the ticks are checked), every bar reached the data set, the averages cover the new bars and the
// bars were painted.
void BM_NewBars(benchmark::State& state) {
  const Bars& bars = Data(static_cast<int>(state.range(0)));
  const int view = static_cast<int>(state.range(1));
  if (view == 1) state.SetLabel("newest 257");
  Screen screen;
  const std::unique_ptr<CSurface> blank = orvex::display::Capture(screen.chart->GetSafeHwnd(), true);
  screen.FillFields(bars);
  SetView(screen, view);
  CDataSet& data = *screen.Sheet()->GetDataSet(0);
  IField* fields[7];
  for (int f = 0; f < 7; ++f) fields[f] = screen.Field(kFields[f]);
  const INT_PTR before = data.m_arrClose.GetSize();
  state.counters["bars_before"] = static_cast<double>(before);
  // The slowest average's last slot, which each new bar moves one on.
  CGraphBase* average = screen.Sheet()->GetFrame(0)->GetGraph(5);
  int first = 0, last = 0, shown = 0;
  const int lastBefore = average && average->GetAxisInfo(first, last, shown) ? last : -1;
  std::vector<double> times;
  double date = bars.date.back(), time = bars.time.back();
  double worstCpu = 0, worstMs = 0, worstFaults = 0;
  FrameCheck frames(screen);
  for (auto _ : state) {
    const double faultsBefore = ThreadFaults();
    const Spent spentBefore = Spent::Now();
    const auto start = Clock::now();
    PushNewBar(fields, bars.tickClose[times.size() % bars.tickClose.size()], date, time);
    screen.prices.UpdateFieldReal(1);
    const auto pushed = Clock::now();
    const Spent spentPushed = Spent::Now();
    const double faultsPushed = ThreadFaults();
    frames.Pushed();
    const double faultsResumed = ThreadFaults();
    const Spent spentResumed = Spent::Now();
    const auto resumed = Clock::now();
    screen.Pump();
    const double seconds = std::chrono::duration<double>(pushed - start + (Clock::now() - resumed)).count();
    const double cpu = (spentPushed - spentBefore).threadMs + (Spent::Now() - spentResumed).threadMs;
    const double faults = faultsPushed - faultsBefore + ThreadFaults() - faultsResumed;
    frames.Step();
    state.SetIterationTime(seconds);
    if (times.empty())
      state.counters["first_ms"] = seconds * 1000, state.counters["first_cpu_ms"] = cpu, state.counters["first_faults"] = faults;
    worstCpu = std::max(worstCpu, cpu);
    if (seconds * 1000 > worstMs) worstMs = seconds * 1000, worstFaults = faults;
    times.push_back(seconds * 1000);
  }
  if (!frames.Check(state)) return;
  // The worst tick's own processor time: on a loaded machine the wall time also holds waiting.
  state.counters["max_cpu_ms"] = worstCpu;
  state.counters["max_faults"] = worstFaults;
  const INT_PTR count = before + static_cast<INT_PTR>(times.size());
  state.counters["bars"] = static_cast<double>(data.m_arrClose.GetSize());
  if (data.m_arrClose.GetSize() != count || data.m_arrDate.GetSize() != count) {
    static std::string fault;
    fault = "the new bars did not reach the data set: " + std::to_string(data.m_arrClose.GetSize()) + " closes and " +
            std::to_string(data.m_arrDate.GetSize()) + " dates of " + std::to_string(count);
    state.SkipWithError(fault.c_str());
  }
  if (lastBefore < 0 || !average->GetAxisInfo(first, last, shown) || last != lastBefore + static_cast<int>(times.size())) {
    static std::string fault;
    fault = "the averages do not cover the new bars: their last slot " + std::to_string(last) + ", was " +
            std::to_string(lastBefore) + " before " + std::to_string(times.size()) + " new bars";
    state.SkipWithError(fault.c_str());
  }
  // ORVEX_BENCH_PNG=prefix writes the chart after the new bars, to look at and to compare builds.
  if (const char* prefix = std::getenv("ORVEX_BENCH_PNG"))
    orvex::display::CapturePng(screen.chart->GetSafeHwnd(),
                               (std::string(prefix) + "newbars" + (view == 1 ? "-257" : "") + ".png").c_str(), true);
  if (!CheckPainted(state, screen, *blank)) return;
  FrameCounters(state, times);
}

// Median, p99 and maximum of frame times in milliseconds, as counters.
void FrameCounters(benchmark::State& state, std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[std::min(times.size() - 1, static_cast<std::size_t>(std::ceil(times.size() * 0.99)) - 1)];
  state.counters["max_ms"] = times.back();
}

// The newest 257 bars in view (view 1) or all of them (view 0). A kind that lays its bars out on
// an axis of its own (by volume, in bricks or columns) is scrolled on that axis too, as a trader
// scrolls the pane they look at: every X axis of the sheet, since such a graph keeps its own axis
// beside the time axis its graph element names (its GetXAxis), and lays its bars out on the former.
void SetView(Screen& screen, int view) {
  if (view != 1) return;
  for (int i = 0; i < screen.Sheet()->GetXAxisCnt(); ++i) screen.Sheet()->GetXAxis(i)->SetShowCount("257");
  screen.chart->Invalidate();
  screen.Pump();
}

// One mouse step of a zoom drag across the price pane: the band and its date labels follow the
// mouse and the chart is painted. The press comes first and the release at the end (not timed).
void BM_DragZoomStep(benchmark::State& state) {
  Screen screen;
  screen.Show(Data(static_cast<int>(state.range(0))));
  SetView(screen, static_cast<int>(state.range(1)));
  const HWND hwnd = screen.chart->GetSafeHwnd();
  const int y = 300;
  ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, y));
  std::vector<double> times;
  int step = 0;
  for (auto _ : state) {
    const int x = 220 + (step++ % 1200);
    const auto start = Clock::now();
    ::SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    screen.Pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  ::SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1400, y));
  screen.Pump();
  FrameCounters(state, times);
  state.counters["bars_in_view_after"] = screen.Sheet()->GetXAxis(0)->GetShowWidth();
}

// One wheel notch over the price pane: the view scrolls five bars (away and back in turn) and the
// chart is painted.
void BM_WheelScroll(benchmark::State& state) {
  Screen screen;
  screen.Show(Data(static_cast<int>(state.range(0))));
  SetView(screen, static_cast<int>(state.range(1)));
  // Room to scroll both ways: the view starts 1,000 bars back from the newest (all bars: but
  // 2,000 of them).
  CXAxis* axis = screen.Sheet()->GetXAxis(0);
  const int width = state.range(1) == 1 ? 257 : axis->GetTotalCnt() - 2000;
  axis->SetShowStart(1000);
  axis->SetShowEnd(1000 + width - 1);
  screen.Sheet()->UpdateAxis(nullptr);
  const HWND hwnd = screen.chart->GetSafeHwnd();
  POINT at{800, 300};
  ::ClientToScreen(hwnd, &at);
  std::vector<double> times;
  int step = 0;
  for (auto _ : state) {
    const short delta = (step++ / 10) % 2 ? 120 : -120;
    const auto start = Clock::now();
    ::SendMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(at.x, at.y));
    screen.Pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  FrameCounters(state, times);
  state.counters["bars_in_view"] = screen.Sheet()->GetXAxis(0)->GetShowWidth();
}

// Frames of a trend-line drag. Each stroke presses the grabbed part, moves the mouse once round a
// circle 240 px across (about 7.5 px a move, as a hand moves it) drifting 20 px sideways, and lets
// go; strokes drift right and left in turn, so the line keeps to the same bars, and no press
// lands where the last one did (that would be a double click).
void BM_TrendLineDrag(benchmark::State& state) {
  constexpr int kStroke = 100;
  constexpr double kRadius = 120;
  constexpr double kDrift = 20;
  Screen screen;
  screen.Show(Data(static_cast<int>(state.range(0))));
  SetView(screen, static_cast<int>(state.range(2)));
  const bool byBody = state.range(1) == 1;
  const HWND hwnd = screen.chart->GetSafeHwnd();
  CSheet* sheet = screen.Sheet();
  CSubFrame* pane = sheet->GetFrame(0);
  const CRect g = pane->GetGraphRect();

  // Placed as a user places it: the tool chosen, a press in the pane and a drag to the end. A
  // long trend line across three quarters of the pane: the outline's cost grows with its size.
  ::SendMessage(hwnd, WM_CHART_SETTRENDLINEBRUSH, 0, 704);
  const CPoint a(g.left + g.Width() / 8, g.top + g.Height() / 5);
  const CPoint b(g.left + 7 * g.Width() / 8 - 2 * static_cast<int>(kRadius), g.top + 4 * g.Height() / 5 - static_cast<int>(kRadius));
  orvex::display::MouseButton(hwnd, a.x, a.y, 1, true);
  screen.Pump();
  orvex::display::MouseMove(hwnd, (a.x + b.x) / 2, (a.y + b.y) / 2);
  orvex::display::MouseMove(hwnd, b.x, b.y);
  orvex::display::MouseButton(hwnd, b.x, b.y, 1, false);
  screen.Pump();
  if (sheet->GetTrendLineCnt() != 1) {
    state.SkipWithError("the trend line was not placed");
    return;
  }
  CTrendLineBase* line = sheet->GetTrendLine(0);
  auto grabPoint = [&] {
    const CPoint s(pane->GetXPos(line->GetXAxis(), line->GetStartIdx()), pane->GetYPos(line->GetYAxis(), line->GetStartVal()));
    const CPoint e(pane->GetXPos(line->GetXAxis(), line->GetEndIdx()), pane->GetYPos(line->GetYAxis(), line->GetEndVal()));
    return byBody ? CPoint((s.x + e.x) / 2, (s.y + e.y) / 2) : e;
  };

  // Move k of a stroke from `from`, drifting `drift` px by its end.
  auto onCircle = [&](CPoint from, int k, double drift) {
    const double t = 2 * M_PI * k / kStroke;
    return CPoint(from.x + static_cast<int>(std::lround(kRadius * (1 - std::cos(t)) + drift * k / kStroke)),
                  from.y + static_cast<int>(std::lround(kRadius * std::sin(t))));
  };
  auto millisecondsSince = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };

  std::vector<double> frames, presses, releases;
  CPoint from;
  int step = 0;
  double endIdxBefore = 0;
  bool followed = true;
  for (auto _ : state) {
    const int stroke = step / kStroke, k = step % kStroke + 1;
    ++step;
    if (k == 1) {
      from = grabPoint();
      endIdxBefore = line->GetEndIdx();
      const auto down = Clock::now();
      orvex::display::MouseButton(hwnd, from.x, from.y, 1, true);
      screen.Pump();
      presses.push_back(millisecondsSince(down));
    }
    const CPoint to = onCircle(from, k, stroke % 2 ? -kDrift : kDrift);
    const auto start = Clock::now();
    orvex::display::MouseMove(hwnd, to.x, to.y);
    screen.Pump();
    const double ms = millisecondsSince(start);
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
    // Half-way round the anchors must have followed the mouse.
    if (k == kStroke / 2 && line->GetEndIdx() == endIdxBefore) followed = false;
    if (k == kStroke) {
      const auto up = Clock::now();
      orvex::display::MouseButton(hwnd, to.x, to.y, 1, false);
      screen.Pump();
      releases.push_back(millisecondsSince(up));
    }
  }
  if (!followed || line->IsDragging()) {
    state.SkipWithError("the line did not follow the mouse");
    return;
  }
  // ORVEX_BENCH_PNG=prefix: the chart a quarter of the way round a stroke and after the drop there.
  if (const char* prefix = std::getenv("ORVEX_BENCH_PNG")) {
    const std::string name = std::string(prefix) + "drag-" + (byBody ? "body" : "end") + "-" +
                             std::to_string(state.range(2));
    from = grabPoint();
    orvex::display::MouseButton(hwnd, from.x, from.y, 1, true);
    screen.Pump();
    for (int k = 1; k <= kStroke / 4; ++k) {
      const CPoint to = onCircle(from, k, 0);
      orvex::display::MouseMove(hwnd, to.x, to.y);
      screen.Pump();
    }
    orvex::display::CapturePng(hwnd, (name + "-mid.png").c_str(), true);
    const CPoint to = onCircle(from, kStroke / 4, 0);
    orvex::display::MouseButton(hwnd, to.x, to.y, 1, false);
    screen.Pump();
    orvex::display::CapturePng(hwnd, (name + "-dropped.png").c_str(), true);
  }
  const std::size_t over = static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms >= 1000.0 / 60; }));
  FrameCounters(state, frames);
  state.counters["frames_over_16_7ms"] = static_cast<double>(over);
  for (auto [name, times] : {std::pair{"press", &presses}, std::pair{"release", &releases}}) {
    std::sort(times->begin(), times->end());
    if (times->empty()) continue;
    state.counters[std::string(name) + "_median_ms"] = (*times)[times->size() / 2];
    state.counters[std::string(name) + "_max_ms"] = times->back();
  }
  state.counters["bars_in_view"] = screen.Sheet()->GetXAxis(0)->GetShowWidth();
}

// The installation's catalog and configuration, and the offscreen display unless one is set.
const bool kReady = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
  CMemoryImpl::SetValue("Directory", "Data", ORVEX_SOURCE_DIR "/dist/Data");
  return true;
}();

}  // namespace

// The first chart and five after it, as the peer times them.
BENCHMARK(BM_DataSetToFirstPaint)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SourceToFirstPaint)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(BM_FullRedraw)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Tick)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);
BENCHMARK(BM_KindTick)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind)
        for (int append = 0; append < 2; ++append)
          for (int view = 0; view <= append; ++view) b->Args({kind, 200000, append, view});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_NewBars)->Args({200000, 0})->Args({200000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_DragZoomStep)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_WheelScroll)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// Strokes of 100 moves: 6 strokes per case.
BENCHMARK(BM_TrendLineDrag)
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

BENCHMARK_MAIN();
