// CPriceFeed: the stand-in price source of the chart host. It reads a price CSV (the chart's own
// export format: DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY, newest bar first) into the fields of
// a data source on the form, and then plays real-time pushes into them: the newest bar moves,
// and every few pushes a new bar begins, as a quote server would send them.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

class IFeedwell;

struct PriceBar {
  double date = 0, time = 0, open = 0, high = 0, low = 0, close = 0, volume = 0, money = 0;
};

// The bars of the file in file order; rows that do not read as eight numbers are skipped and
// counted in `skipped`. FALSE with the reason when the file cannot be read or has no header.
BOOL LoadPriceCsv(const char* path, std::vector<PriceBar>& bars, int& skipped, CString& error);

class CPriceFeed {
 public:
  // The fields "<record>.Date" ... "<record>.Money" of the source.
  CPriceFeed(IFeedwell* source, const char* record);

  // Replaces the fields' values with the bars and tells the source's subscribers.
  void Fill(const std::vector<PriceBar>& bars);
  // Push number n (from 1): the newest bar changes, every fifth push opens a new bar. The bar as
  // it is after the push.
  PriceBar Push(int n);
  int GetBarCount() const { return static_cast<int>(m_bars.size()); }
  const std::vector<PriceBar>& GetBars() const { return m_bars; }

 private:
  void Write(int index, const PriceBar& bar, bool insert);

  IFeedwell* m_pSource;
  CString m_strRecord;
  std::vector<PriceBar> m_bars;  // newest first, as the fields hold them
};
