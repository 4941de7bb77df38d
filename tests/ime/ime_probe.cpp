// A window of edits for the input-method test: it types through the platform layer as the
// programs do and writes what the edits hold, the keys it saw and where the caret is to a state
// file after every change, so the test script can wait for a state instead of sleeping.
//   ime_probe STATE_FILE
// The "korean" and "english" edits switch the input method on focus, as an edit's IME mode 2
// and 1 do.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/input.h"
#include "platform/inputmethod.h"
#include "platform/messages.h"
#include "platform/stdcontrols.h"
#include "platform/window.h"

namespace {

struct Field {
  const char* name;
  DWORD style;
  int imeMode;  // 0 leave the mode alone, 1 English, 2 Korean
  HWND hwnd = nullptr;
};
Field g_fields[] = {{"first", 0, 0}, {"second", 0, 0}, {"password", ES_PASSWORD, 0}, {"korean", 0, 2}, {"english", 0, 1}};
int g_f5 = 0;
int g_enter = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(wp) == EN_SETFOCUS) {
    HWND edit = reinterpret_cast<HWND>(lp);
    for (const Field& f : g_fields) {
      if (f.hwnd != edit || f.imeMode == 0) continue;
      HIMC imc = ImmGetContext(edit);
      ImmSetOpenStatus(imc, TRUE);
      DWORD conversion = 0, sentence = 0;
      ImmGetConversionStatus(imc, &conversion, &sentence);
      ImmSetConversionStatus(imc, f.imeMode == 2 ? (conversion | IME_CMODE_NATIVE) : (conversion & ~IME_CMODE_NATIVE),
                             sentence);
      ImmReleaseContext(edit, imc);
    }
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, msg, wp, lp);
}

std::string TextOf(HWND hwnd) {
  char buffer[512] = {};
  GetWindowText(hwnd, buffer, sizeof(buffer));
  return buffer;
}

std::string State(HWND main) {
  std::string out;
  for (const Field& f : g_fields) out += std::string(f.name) + "=" + TextOf(f.hwnd) + "\n";
  out += "f5=" + std::to_string(g_f5) + "\nenter=" + std::to_string(g_enter) + "\n";
  // The input method the layer types through, and Hangul (1) or Latin (0) once its engine has
  // said which; -1 before.
  auto* framework = orvex::display::InputMethod();
  out += std::string("framework=") + (framework ? framework->Name() : "none") + "\n";
  out += "mode=" + std::to_string(framework ? framework->NativeMode() : -1) + "\n";
  // The caret in the main window's client coordinates: the script adds the window's position
  // on the X screen.
  POINT caret{};
  if (HWND focus = GetFocus(); focus && GetCaretPos(&caret)) {
    ClientToScreen(focus, &caret);
    ScreenToClient(main, &caret);
    RECT r;
    GetClientRect(focus, &r);
    out += "caret=" + std::to_string(caret.x) + "," + std::to_string(caret.y) + "," + std::to_string(r.bottom) + "\n";
  }
  return out;
}

void Write(const std::string& path, const std::string& state) {
  std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << state;
  }
  std::rename(temp.c_str(), path.c_str());
}

void NextField(int step) {
  int n = static_cast<int>(std::size(g_fields));
  for (int i = 0; i < n; ++i)
    if (g_fields[i].hwnd == GetFocus()) {
      SetFocus(g_fields[(i + step + n) % n].hwnd);
      return;
    }
  SetFocus(g_fields[0].hwnd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ime_probe STATE_FILE\n");
    return 2;
  }
  const std::string statePath = argv[1];
  orvex::controls::RegisterStandardControls();
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "OrvexImeProbe";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "OrvexImeProbe", "Orvex IME probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 230,
                             nullptr, nullptr, nullptr, nullptr);
  if (!main) return 1;
  HFONT font = CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "NanumGothic");
  int y = 10;
  for (Field& f : g_fields) {
    f.hwnd = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | f.style, 10, y, 380, 30,
                            main, nullptr, nullptr, nullptr);
    SendMessage(f.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    y += 40;
  }
  SetFocus(g_fields[0].hwnd);
  std::string written;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN) {
      if (msg.wParam == VK_F5) ++g_f5;
      if (msg.wParam == VK_RETURN) ++g_enter;
      if (msg.wParam == VK_TAB) {
        NextField((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    std::string state = State(main);
    if (state != written) {
      Write(statePath, state);
      written = state;
    }
  }
  return 0;
}
