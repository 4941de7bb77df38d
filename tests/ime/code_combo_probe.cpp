// The stock-code combo of the Quote screen in a window of its own, for the input-method test: the
// program's message loop (every message offered to the windows' PreTranslateMessage first) and a
// run-time form, with a small code file. After every message that changed them it writes what the
// combo's field holds and whether its list is down to a state file (and the window beside it as a
// PNG), so the test script waits for a state.
//   code_combo_probe STATE_FILE INI_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "Memory/MemoryImpl.h"
#include "QvCodeComboCtrl.h"
#include "platform/display.h"
#include "platform/inputmethod.h"
#include "platform/stdcontrols.h"
#include "platform/wnd.h"
#include "support/FakeFormCtrl.h"
#include "support/NullScript.h"

namespace {

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, msg, wp, lp);
}

std::string State(CQvCodeComboCtrl& combo) {
  CString text;
  combo.GetWindowText(text);
  std::string out = "code=" + std::string(text.GetString()) + "\n";
  out += std::string("dropped=") + (combo.GetDroppedState() ? "1" : "0") + "\n";
  auto* framework = orvex::display::InputMethod();
  out += std::string("framework=") + (framework ? framework->Name() : "none") + "\n";
  out += "mode=" + std::to_string(framework ? framework->NativeMode() : -1) + "\n";
  return out;
}

void Write(const std::string& path, const std::string& state) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << state;
  }
  std::rename(temp.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: code_combo_probe STATE_FILE INI_FOLDER\n");
    return 2;
  }
  const std::string statePath = argv[1];
  CMemoryImpl::SetValue("Directory", "Ini", argv[2]);
  CMemoryImpl::SetValue("Directory", "UserData", argv[2]);
  std::ofstream(std::string(argv[2]) + "/stock.cmb", std::ios::binary)
      << "000660=Beta\x7f\x7f\n005930=Alpha\x7f\x7f\n035720=Kakao\x7f\x7f\n";
  orvex::controls::RegisterStandardControls();

  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "OrvexImeCodeCombo";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "OrvexImeCodeCombo", "Orvex IME code combo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             420, 230, nullptr, nullptr, nullptr, nullptr);
  if (!main) return 1;

  // The run-time form the combo belongs to; the combo itself sits in the probe's window.
  NullScript engine;
  FakeFormCtrl form(10, 10);
  ::ShowWindow(form.GetWindow(), SW_HIDE);
  form.SetScriptEngine(&engine);
  CQvCodeComboCtrl combo;
  combo.SetName("Code1");
  combo.SetFormCtrl(&form);
  combo.LoadFastXML(R"(<Code Left="10" Top="10" Width="300" Height="160" CodeFile="stock.cmb" />)");
  combo.SetParentWindow(main);
  if (!combo.Create(main, &form, 1000)) return 1;
  combo.AfterLoad();
  combo.AfterCallOnLoad();
  combo.SetFocus();

  std::string written;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (!CWnd::WalkPreTranslateTree(main, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    const std::string state = State(combo);
    if (state != written) {
      // The window as it showed the state, for a person to look at.
      orvex::display::CapturePng(main, (statePath + ".png").c_str());
      Write(statePath, state);
      written = state;
    }
  }
  return 0;
}
