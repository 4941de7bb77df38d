// Pushes through the real-time update manager into a quote board's fields: each push is parsed
// by the push source of its key, handed to the update control of its code, written into the
// board's row as a real-time change, and the board is told once per timer tick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Field.h"
#include "FieldType.h"
#include "LivetickImpl.h"
#include "Parser.h"
#include "RecordInfo.h"
#include "api/Channel.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"

namespace {

// Body "code|price".
class BarParser : public IParser {
 public:
  int RegisterReal(HWND, CStringArray&, CStringArray&, int) override { return 1; }
  BYTE* BuildRequest(IFeedwell*) override { return nullptr; }
  // Splits the body at its first bar without relying on a terminating zero, since the packets
  // carry none: "100003|1010" has length 11 and its bar at offset 6, which leaves 11 - 6 - 1 = 4
  // characters of price. A body with no bar returns 0 before any field is touched.
  int ParseReply(IFeedwell* source, const char* body, int length) override {
    const char* bar = static_cast<const char*>(std::memchr(body, '|', length));
    if (!bar) return 0;
    CRecordInfo* record = source->GetParseInfo()->GetOutput()[0];
    record->GetField(0)->Add(std::string(body, bar - body).c_str());
    record->GetField(1)->Add(std::string(bar + 1, body + length - bar - 1).c_str());
    return 1;
  }
  int GetPacketLength() override { return 0; }
};

void BM_PushesApplied(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  FakeFormCtrl form;
  NullScript script;
  form.SetScriptEngine(&script);
  CLivetickManager manager;
  BarParser parser;
  manager.SetParser(&parser);
  auto source = std::make_unique<CLivetickSource>();
  CRecordInfo* tick = source->AddRecord("Tick", 1, TRUE);
  // The order of these two fields matters: ParseReply fills them by index, 0 for the code and 1
  // for the price. Their binding names are the ones the control binds below.
  source->AddField(tick, "Code", FIELD_STRING)->SetBindingName("KeyField");
  source->AddField(tick, "Price", FIELD_STRING)->SetBindingName("Price");
  manager.AddSource("S1", std::move(source));

  CFeedwellImpl board;
  board.SetName("Board");
  CRecordInfo* record = board.AddRecord("Quote", 0, TRUE);
  CField* code = board.AddField(record, "Code", FIELD_STRING);
  CField* price = board.AddField(record, "Price", FIELD_STRING);
  // The packets are built before the timed loop, so that formatting and allocating them is not
  // measured.
  std::vector<std::vector<BYTE>> pushes;
  for (int i = 0; i < rows; ++i) {
    const std::string c = std::to_string(100000 + i);
    code->Add(c.c_str());
    price->Add("0");
    for (int p = 0; p < 4; ++p) {
      ChannelPacketHeader header{};
      std::memcpy(header.pushKey, "S1", 2);
      header.kind = CHANNEL_KIND_PUSH;
      // The four prices of a row differ by 7, so consecutive pushes of a code always change its
      // value: row 0 gets 1000, 1007, 1014 and 1021.
      const std::string body = c + "|" + std::to_string(1000 + p * 7 + i);
      std::vector<BYTE> packet(sizeof header + body.size());
      std::memcpy(packet.data(), &header, sizeof header);
      std::memcpy(packet.data() + sizeof header, body.data(), body.size());
      pushes.push_back(std::move(packet));
    }
  }
  CLivetickImpl control;
  control.SetManager(&manager);
  control.SetName("RT");
  control.SetScript(&script);
  control.AddBindable("KeyField", 0);
  control.AddBindable("Price", 0);
  form.Place(&control);
  control.SetBind("KeyField", code);
  control.SetBind("Price", price);
  control.FindBindables();
  for (int i = 0; i < rows; ++i) manager.Register("S1", code->GetAtStr(i), &control, 1);

  size_t next = 0, applied = 0;
  for (auto _ : state) {
    // One timer tick per 1,000 pushes, as a 10 ms timer at 100,000 pushes a second.
    for (int n = 0; n < 1000; ++n) {
      const std::vector<BYTE>& push = pushes[next];
      // The position carries over from one tick to the next and wraps at the end of the packets.
      next = next + 1 == pushes.size() ? 0 : next + 1;
      applied += manager.OnPush(push.data(), push.size());
    }
    // Inside the timed loop, so the rate includes the cost of the tick.
    manager.OnTimer();
  }
  state.counters["pushes/s"] = benchmark::Counter(static_cast<double>(applied), benchmark::Counter::kIsRate);
}
// With 100 rows there are 400 packets, and a tick's 1,000 pushes hit each row 8 or 12 times. With
// 2,000 rows there are 8,000, and a tick reaches 250 rows, four times each.
BENCHMARK(BM_PushesApplied)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
