// Typing one character into the mask edit control and taking it back with Backspace, at the
// first input position of a mask of 32 to 256 digit positions (the longest mask the control
// takes), every position filled: each
// key shifts every input character after the caret by one place, refreshes the window text and
// paints the control until the message loop is idle. The time per pair of keys should grow with
// the mask's length, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "StdMaskEditCtrl.h"
#include "platform/display.h"
#include "platform/mfc.h"

namespace {

void BM_MaskEditTypeAndBackspace(benchmark::State& state) {
  static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  HWND host = ::CreateWindowEx(0, cls, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 60, nullptr, nullptr, nullptr, nullptr);
  const int length = static_cast<int>(state.range(0));
  CStdMaskEditCtrl edit;
  edit.setMask(std::u16string(static_cast<std::size_t>(length), u'#'));
  edit.setMaxLen(std::u16string(u"100000"));
  if (!edit.Create(host, nullptr, 1000)) {
    state.SkipWithError("the mask edit was not created");
    ::DestroyWindow(host);
    return;
  }
  edit.ShowWindow(SW_SHOW);
  edit.setText(std::u16string(static_cast<std::size_t>(length), u'7'));
  edit.SetFocus();
  orvex::display::PumpUntilIdle();
  const HWND window = edit.GetSafeHwnd();
  for (auto _ : state) {
    ::SendMessage(window, EM_SETSEL, 0, 0);
    ::SendMessage(window, WM_CHAR, '5', 1);
    orvex::display::PumpUntilIdle();
    ::SendMessage(window, WM_CHAR, VK_BACK, 1);
    orvex::display::PumpUntilIdle();
  }
  // The work was real: the first key shifted the sevens right and Backspace took the five back.
  ::SendMessage(window, EM_SETSEL, 0, 0);
  ::SendMessage(window, WM_CHAR, '5', 1);
  const CString shown = edit.InputText();
  if (shown.GetLength() != length || shown.Left(2) != "57") state.SkipWithError("the typed digit did not arrive");
  state.SetComplexityN(length);
  edit.DestroyWindow();
  ::DestroyWindow(host);
}
BENCHMARK(BM_MaskEditTypeAndBackspace)->RangeMultiplier(2)->Range(32, 256)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
