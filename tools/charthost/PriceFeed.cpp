/*
 * Loads price bars from CSV text and feeds them to the fields of one data source record, either
 * all at once or as a made-up live feed. The feed keeps its own list of bars in step with the
 * field rows. Index 0 is the current bar in both, because a push changes or inserts there, so a
 * filled list should start with its newest bar.
 */
#include "PriceFeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Feedwell.h"
#include "Field.h"
#include "data/DataSet.h"

namespace {

const char* const kFields[] = {"Date", "Time", "Open", "High", "Low", "Close", "Volume", "Money"};

// Takes exactly eight comma-separated numbers, with spaces or a carriage return allowed after
// each. The finite check is needed because strtod also reads "inf" and "nan". On failure `bar` may
// be partly filled, so the caller drops it.
bool ReadRow(const std::string& line, PriceBar& bar) {
  double* values[] = {&bar.date, &bar.time, &bar.open, &bar.high, &bar.low, &bar.close, &bar.volume, &bar.money};
  const char* p = line.c_str();
  for (int i = 0; i < 8; ++i) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v) || !vantrel::IsChartValue(v)) return false;
    *values[i] = v;
    p = end;
    while (*p == ' ' || *p == '\r') ++p;
    if (i < 7) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return *p == '\0';
}

// Fields get two decimals, while the bars in memory keep full precision, so rounding does not
// build up over pushes.
CString Text(double v) { return CString::Formatted("%.2f", v); }

}  // namespace

// Bars are appended in file order to what the caller already has. Blank lines are passed over
// without counting as skipped.
BOOL LoadPriceCsv(const char* path, std::vector<PriceBar>& bars, int& skipped, CString& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error.Format("cannot read %s", path);
    return FALSE;
  }
  std::string line;
  if (!std::getline(in, line) || line.rfind("DATE", 0) != 0) {
    error.Format("%s: the first line is not the header DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY", path);
    return FALSE;
  }
  skipped = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line == "\r") continue;
    PriceBar bar;
    if (ReadRow(line, bar)) bars.push_back(bar);
    else ++skipped;
  }
  return TRUE;
}

CPriceFeed::CPriceFeed(IFeedwell* source, const char* record) : m_pSource(source), m_strRecord(record) {}

// The order of `values` must match `kFields`. Fields the source lacks are left out.
void CPriceFeed::Write(int index, const PriceBar& bar, bool insert) {
  const double values[] = {bar.date, bar.time, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.money};
  for (int i = 0; i < 8; ++i) {
    IField* field = m_pSource ? m_pSource->GetField(m_strRecord + "." + kFields[i]) : nullptr;
    if (!field) continue;
    const CString text = Text(values[i]);
    if (insert) field->InsertAt(index, text);
    else field->SetAtReal(index, text);
  }
}

void CPriceFeed::Fill(const std::vector<PriceBar>& bars) {
  m_bars = bars;
  for (const char* name : kFields)
    if (IField* field = m_pSource ? m_pSource->GetField(m_strRecord + "." + name) : nullptr) field->RemoveAll();
  for (int i = 0; i < static_cast<int>(m_bars.size()); ++i) Write(i, m_bars[i], true);
  if (m_pSource) m_pSource->UpdateField();
}

PriceBar CPriceFeed::Push(int n) {
  if (m_bars.empty()) m_bars.push_back(PriceBar{20240102, 90000, 100, 100, 100, 100, 0, 0});
  PriceBar bar = m_bars.front();
  // Each fifth push opens a new bar, flat at the last close and with no volume; the others update
  // the front bar.
  const bool opens = n % 5 == 0;
  if (opens) {
    bar.time = bar.time + 100;
    bar.open = bar.high = bar.low = bar.close;
    bar.volume = bar.money = 0;
  }
  // A small walk that stays the same from run to run.
  const double step = std::max(0.01, std::fabs(bar.close) * 0.001);
  // The remainder less 5 runs from -5 to 5 for n of zero or more. With n = 1 and a close of 100,
  // the step is 0.1 and the remainder 10, so the close becomes 100.5.
  bar.close += ((n * 7919) % 11 - 5) * step;
  bar.high = std::max(bar.high, bar.close);
  bar.low = std::min(bar.low, bar.close);
  bar.volume += 10 * n;
  bar.money += bar.close * 10 * n;
  if (opens) m_bars.insert(m_bars.begin(), bar);
  else m_bars.front() = bar;
  Write(0, bar, opens);
  if (m_pSource) m_pSource->UpdateFieldReal(1);
  return bar;
}
