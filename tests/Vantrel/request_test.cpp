// Sheet data requests: binding to fields of a data source on the form, the full reload, the
// incremental real-time update (replace the newest bar, insert new bars, cut and reload), the
// padding of intraday dates, reloading chosen series, copying, and the chart following the data
// source so that its replies and pushes reach the sheets.
#include <gtest/gtest.h>

#include "Field.h"
#include "FeedwellImpl.h"
#include "RecordInfo.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "XAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "vantrel_test_util.h"

namespace {

// Each test builds a form holding a price source, binds a request's variables to the source's
// fields by dotted path, writes values into the fields and lets the request load them into its
// data set. UpdateFromFields is the path of a whole reply and goes by the fields' modified flags;
// UpdateRealTime is the path of a push and compares the number of values in the field with the
// number already held. Values stand newest first throughout, so index 0 is the newest bar. The
// chart tests at the end drive the same two paths from the source itself, through UpdateField and
// UpdateFieldReal.
const char* const kFields[] = {"Code", "Date", "Time", "Open", "High", "Low", "Close", "Volume", "Money"};

// A data source "Prices" with one output record of price fields.
struct PriceSource {
  CFeedwellImpl ds;
  explicit PriceSource(FakeFormCtrl& form) {
    // The name is the first part of each binding path, as in "Prices.OutRec.Close", so it has to
    // match the paths used by the requests below.
    ds.SetName("Prices");
    CRecordInfo* record = ds.AddRecord("OutRec", 0, TRUE);
    for (const char* name : kFields) ds.AddField(record, name, FIELD_STRING);
    form.Place(&ds, 1001);
  }
  IField* Field(const char* name) { return ds.GetField(CString("Prices.OutRec.") + name); }
  // The field holds these values (newest first).
  void Set(const char* name, const std::vector<double>& values) {
    IField* field = Field(name);
    field->RemoveAll();
    // Ten significant digits keep an eight-digit date whole: 20240103 is written as "20240103",
    // where plain %g would round it to "2.02401e+07".
    for (double v : values) field->Add(CString::Formatted("%.10g", v));
    // Raised last, once the values are in: the full reload skips a field whose flag is down.
    field->SetModified(1);
  }
};

// Copies the series into a vector, so that one comparison covers both the length and every value.
std::vector<double> Values(const CSeries& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

// Count(3, 1000) gives 1000, 1001, 1002. Put into a field, the lowest number is the newest bar.
std::vector<double> Count(int n, double from = 0) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

class Request : public ::testing::Test {
 protected:
  // The members are built in the order host, source, request, and the source needs the host's
  // form. They are destroyed in reverse, so the request goes while the form and the fields it is
  // bound to still exist.
  Request() : source(host.form) {
    request.Init(&host.form, orvex::XmlNode(), nullptr);
    for (const char* var : {"DATEVAR", "TIMEVAR", "CLOSEVAR", "VOLVAR", "CODEVAR"}) {
      // Cuts the three letters of "VAR": "CLOSEVAR" becomes "CLOSE" and "VOLVAR" becomes "VOL".
      // Open, high, low and money stay unbound, which the first test relies on.
      const CString name = CString(var).Left(CString(var).GetLength() - 3);
      const char* field = name == "DATE" ? "Date" : name == "TIME" ? "Time" : name == "CLOSE" ? "Close"
                          : name == "VOL"  ? "Volume" : "Code";
      request.SetPropA(var, CString("Prices.OutRec.") + field);
    }
  }
  vantrel_test::ChartForm host;
  PriceSource source;
  CFormInterface request;
};

}  // namespace

TEST_F(Request, BindingsResolveToFieldsAndNameTheirSource) {
  EXPECT_EQ(request.GetField(CFormInterface::CLOSE), source.Field("Close"));
  EXPECT_EQ(request.GetField(CFormInterface::OPEN), nullptr);
  EXPECT_EQ(request.GetReqCode(), "Prices");
  request.SetPropA("OPENVAR", "Nowhere.OutRec.Open");
  EXPECT_EQ(request.GetField(CFormInterface::OPEN), nullptr) << "a control the form lacks binds nothing";
  source.Set("Code", {});
  // Added as text, since Set would format a number and lose the leading zeros: "005930" would
  // become "5930".
  source.Field("Code")->Add("005930");
  EXPECT_EQ(request.GetCode(), "005930");
  source.Field("Code")->RemoveAll();
  EXPECT_EQ(request.GetCode(), "005930") << "the last known code stays";
}

TEST_F(Request, FullReloadTakesOnlyFieldsThatChanged) {
  source.Set("Date", {20240103, 20240102});
  source.Set("Close", {11, 10});
  // With a multiplier of 2 the closes 11 and 10 load as 22 and 20.
  request.SetPropA("PRICEMULTIPLIER", "2");
  ASSERT_TRUE(request.UpdateFromFields());
  EXPECT_EQ(Values(request.GetDataSet()->m_arrClose), (std::vector<double>{22, 20})) << "prices are scaled";
  EXPECT_EQ(Values(request.GetDataSet()->m_arrDate), (std::vector<double>{20240103, 20240102})) << "dates are not";
  // All flags are lowered by hand, so that in the next reload only the field written by Set counts
  // as changed.
  for (const char* name : kFields) source.Field(name)->SetModified(0);
  source.Set("Close", {12, 10});
  // A bait value: if the date field were read again, the newest date would turn into 1. The flag
  // is lowered after the write, so that the write itself cannot leave it raised.
  source.Field("Date")->SetAt(0, "1");
  source.Field("Date")->SetModified(0);
  ASSERT_TRUE(request.UpdateFromFields());
  EXPECT_EQ(Values(request.GetDataSet()->m_arrClose), (std::vector<double>{24, 20}));
  EXPECT_EQ(request.GetDataSet()->m_arrDate[0], 20240103) << "an unchanged field is not read";
  for (const char* name : kFields) source.Field(name)->SetModified(0);
  // With no flag raised there is nothing to load, and the result says so.
  EXPECT_FALSE(request.UpdateFromFields());
}

// A server's value that no scale can show reads as a bar without that value, in a reply and in a
// push alike: it never blanks the panes of the whole chart.
TEST_F(Request, ValuesAChartCannotDrawReadAsNoData) {
  // 1e308 is still a finite double, so a check for infinity alone would let it through.
  source.Set("Date", {20240103, 20240102});
  source.Set("Close", {1e308, 10});
  ASSERT_TRUE(request.UpdateFromFields());
  const CSeries& close = request.GetDataSet()->m_arrClose;
  EXPECT_TRUE(IsNoData(close[0]));
  EXPECT_EQ(close[1], 10);
  source.Field("Close")->SetAtReal(0, "11");
  source.Field("Close")->SetAtReal(1, "-2e15");
  ASSERT_TRUE(request.UpdateRealTime(0));
  EXPECT_EQ(close[0], 11);
  // Three values against the two held make this an insertion of one bar: the 11 moves to index 1
  // and the new bar has no value.
  source.Field("Close")->InsertAt(0, "1e300");
  ASSERT_TRUE(request.UpdateRealTime(0));
  EXPECT_TRUE(IsNoData(close[0])) << "a new bar of that value";
  EXPECT_EQ(close[1], 11);
}

TEST_F(Request, PushesReplaceTheNewestBarInsertNewBarsOrCutAndReload) {
  source.Set("Close", Count(100, 1000));
  request.UpdateFromFields();
  CSeries& close = request.GetDataSet()->m_arrClose;
  // 100 values: only the newest bar changes.
  source.Field("Close")->SetAtReal(0, "5");
  // Another bait: the count is unchanged, so the push takes index 0 alone and this 6 stays in the
  // field.
  source.Field("Close")->SetAtReal(1, "6");
  ASSERT_TRUE(request.UpdateRealTime(0));
  EXPECT_EQ(close[0], 5);
  EXPECT_EQ(close[1], 1001) << "only element 0 is taken from the field";
  EXPECT_EQ(request.GetDataSet()->GetChangedNewest(), 1);
  // 102 values: two new bars in front, the old newest bar moves to index 2.
  source.Field("Close")->InsertAt(0, "7");
  // Both inserts go to index 0, so the later one is the newer bar and the field now starts 8, 7,
  // 5.
  source.Field("Close")->InsertAt(0, "8");
  ASSERT_TRUE(request.UpdateRealTime(0));
  ASSERT_EQ(close.GetSize(), 102);
  EXPECT_EQ(close[0], 8);
  EXPECT_EQ(close[1], 7);
  EXPECT_EQ(close[2], 5);
  // The count covers the two inserted bars, not the old newest bar that moved behind them.
  EXPECT_EQ(request.GetDataSet()->GetChangedNewest(), 2);
  // 50 values: cut to 50 and reloaded.
  source.Set("Close", Count(50, 300));
  ASSERT_TRUE(request.UpdateRealTime(0));
  EXPECT_EQ(Values(close), Count(50, 300));
  // After a reload no number of newest bars describes the change; -1 stands for the whole series.
  EXPECT_EQ(request.GetDataSet()->GetChangedNewest(), -1);
}

TEST_F(Request, IntradayTicksGetDatesForTimesThatCameWithoutThem) {
  request.SetPropA("TERMTYPE", "5");
  // Eight dates against ten times: the two missing ones belong to the newest bars, so the padding
  // has to go in front.
  source.Set("Date", Count(8, 20240101));
  source.Set("Time", Count(10, 90000));
  source.Set("Close", Count(10));
  ASSERT_TRUE(request.UpdateRealTime(0));
  // The zeros are put into the source's own field, not just into the request's copy. This keeps
  // date and time at equal length for whoever reads the field next.
  EXPECT_EQ(source.Field("Date")->GetCount(), 10);
  EXPECT_STREQ(source.Field("Date")->GetAtStr(0), "0");
  const CSeries& dates = request.GetDataSet()->m_arrDate;
  ASSERT_EQ(dates.GetSize(), 10);
  EXPECT_EQ(dates[0], 0);
  EXPECT_EQ(dates[1], 0);
  EXPECT_EQ(dates[2], 20240101);
}

TEST_F(Request, UpdateFormVarReloadsTheNamedSeriesWithTheirDecimals) {
  source.Set("Close", {10.5, 9.25});
  source.Set("Volume", {100, 200});
  // Setting this property works as a command: the named series is loaded at once, without a call
  // of UpdateFromFields. Volume is flagged as changed too, yet stays empty.
  request.SetPropA("UPDATEFORMVAR", "CLOSEVAR");
  EXPECT_EQ(Values(request.GetDataSet()->m_arrClose), (std::vector<double>{10.5, 9.25}));
  EXPECT_TRUE(request.GetDataSet()->m_arrVolume.IsEmpty());
  request.SetPropA("UPDATEFORMVAR", "closevar");
  EXPECT_TRUE(request.GetDataSet()->m_arrVolume.IsEmpty()) << "the name is matched with its case";
  request.SetPropA("UPDATEFORMVAR", "");
  EXPECT_EQ(Values(request.GetDataSet()->m_arrVolume), (std::vector<double>{100, 200}));
}

TEST_F(Request, CopyTakesDataAndBindingsButNotThePriceUnit) {
  source.Set("Close", {10, 9});
  request.UpdateFromFields();
  request.SetPropA("PRICEUNIT", "0.05");
  request.SetPropA("TERMTYPE", "3");
  CFormInterface copy;
  copy.Init(&host.form, orvex::XmlNode(), nullptr);
  copy.CopyFrom(&request);
  EXPECT_EQ(Values(copy.GetDataSet()->m_arrClose), (std::vector<double>{10, 9}));
  // The copy is bound to the very same field object, so both requests read one source.
  EXPECT_EQ(copy.GetField(CFormInterface::CLOSE), source.Field("Close"));
  EXPECT_EQ(copy.GetTermType(), 3);
  // The copy keeps its own unit of 0.01 instead of taking the 0.05 set on the original.
  EXPECT_DOUBLE_EQ(copy.GetPriceUnit(), 0.01);
}

TEST(RequestElement, DesignerSampleIsShownButNeverSaved) {
  vantrel_test::ChartForm designer(false);
  CFormInterface request;
  request.Init(&designer.form, orvex::XmlNode(), nullptr);
  EXPECT_EQ(request.GetDefaultDataFile(), "table.csv");
  const std::string xml = vantrel_test::WriteObject(request);
  EXPECT_NE(xml.find("<DEFDATA></DEFDATA>"), std::string::npos) << xml;
  // The property is a command and holds no state, so it has no place in the saved element.
  EXPECT_EQ(xml.find("UPDATEFORMVAR"), std::string::npos);
}

namespace {

// A chart on a form that also holds the price source; its sheet's request names the fields.
struct BoundChart {
  vantrel_test::ChartForm host;
  PriceSource source{host.form};
  CShChart* chart = nullptr;

  BoundChart() {
    // Loaded in the constructor's body, when the source is already on the form and the paths in
    // the REQUEST element can be resolved.
    chart = vantrel_test::LoadBoundChart(
        host.form,
        "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"><SHEET IDX='0'><RECT>0,0,500,300</RECT>"
        "<REQUEST IDX='0'><CODEVAR>Prices.OutRec.Code</CODEVAR><DATEVAR>Prices.OutRec.Date</DATEVAR>"
        "<CLOSEVAR>Prices.OutRec.Close</CLOSEVAR></REQUEST><XAXIS IDX='0'/><YAXIS IDX='0'/>"
        "<SUBFRAME IDX='0'><RECT>0,0,500,300</RECT><GRAPH IDX='0' DATATYPE=\"Line\" XAXIS='0' YAXIS='0'/></SUBFRAME>"
        "</SHEET></Chart>");
  }
  // The body runs before the members are destroyed, so the chart is unloaded while its form and
  // source still exist.
  ~BoundChart() { vantrel_test::UnloadChart(host.form, chart); }
};

}  // namespace

TEST(ChartData, RepliesAndPushesOfTheSourceReachTheSheet) {
  BoundChart bound;
  ASSERT_TRUE(bound.source.ds.IsSubscribed(bound.chart)) << "the chart follows the source its request names";
  bound.source.Set("Date", Count(30, 20240101));
  bound.source.Set("Close", Count(30, 100));
  bound.source.Set("Code", {5930});
  bound.source.ds.UpdateField();
  CSheet* sheet = bound.chart->GetSheet(0);
  CGraphBase* line = sheet->GetFrame(0)->GetGraphByInsertOrder(0);
  EXPECT_EQ(line->GetRemarkItems()[0].m_strText, "Close 5930") << "the legend names the code of the reply";
  CXAxis* axis = sheet->GetXAxis(0);
  EXPECT_EQ(sheet->GetDataSet(0)->m_arrClose.GetSize(), 30);
  const int total = axis->GetTotalCnt();
  // The total counts the empty places of the right span as well as the 30 bars.
  EXPECT_EQ(total, 30 + axis->GetRightSpan());
  // Date and close each get the new value, so the two series stay equally long.
  bound.source.Field("Date")->InsertAt(0, "20240201");
  bound.source.Field("Close")->InsertAt(0, "99");
  bound.source.ds.UpdateFieldReal(1);
  EXPECT_EQ(sheet->GetDataSet(0)->m_arrClose[0], 99);
  EXPECT_EQ(axis->GetTotalCnt(), total + 1) << "a new bar widens the axis";
  bound.source.Set("Code", {660});
  bound.source.Set("Close", Count(30, 100));
  bound.source.ds.UpdateField();
  EXPECT_EQ(line->GetRemarkItems()[0].m_strText, "Close 660") << "another code's reply renames it";
}

TEST(ChartData, ASourceThatGoesAwayTakesItsFieldsFromTheRequests) {
  auto bound = std::make_unique<BoundChart>();
  CFormInterface* request = bound->chart->GetSheet(0)->GetFormInterface(0);
  ASSERT_NE(request->GetField(CFormInterface::CLOSE), nullptr);
  // The source leaves the form first and then drops its records. The request must by then have let
  // go of its field pointers, as the fields they named are gone.
  bound->host.form.RemoveControl(&bound->source.ds);
  bound->source.ds.RemoveAllRecords();
  EXPECT_EQ(request->GetField(CFormInterface::CLOSE), nullptr);
}
