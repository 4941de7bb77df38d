// A small window with drawings, text and two child windows, shown on the display (or, with
// --capture FILE, drawn off screen and saved as PNG). Developers use it to check that the
// on-screen image and the captured one are the same.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/usage.h"
#include "platform/win.h"

namespace {

// Builds a main window and its children on one window class, so a single procedure paints them all
// and picks the painter by control id. With a capture file the program pumps messages until idle,
// saves the picture and ends; otherwise it runs the message loop until the main window is
// destroyed.
void PaintMain(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A negative height asks for a character height of 18 rather than a cell height.
  HFONT font = CreateFont(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "맑은 고딕");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 40, 120));
  const char* title = "Orvex 창 데모 — window demo";
  TextOut(dc, 16, 12, title, static_cast<int>(std::strlen(title)));
  // A GDI object must not be deleted while it is selected into a DC, so the old font goes back
  // first; the pen and the brush below follow the same order.
  SelectObject(dc, oldFont);
  DeleteObject(font);

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(60, 170, 90));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  Rectangle(dc, 16, 48, 136, 128);
  Ellipse(dc, 150, 48, 270, 128);
  POINT triangle[] = {{300, 128}, {350, 48}, {400, 128}};
  Polygon(dc, triangle, 3);
  // Ten slanted lines, 40 apart: the first runs from x 16 to 36, the last from 376 to 396.
  for (int i = 0; i < 10; ++i) {
    MoveToEx(dc, 16 + i * 40, 150, nullptr);
    LineTo(dc, 36 + i * 40, 190);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(green);

  RECT textBox{16, 200, client.right - 16, 240};
  // DT_VCENTER takes effect only together with DT_SINGLELINE. The text keeps the title's colour
  // and transparent background, but not its font.
  DrawText(dc, "가운데 맞춘 글 · centred text", -1, &textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT edge{16, 250, 200, 290};
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
}

void PaintList(HWND hwnd, HDC dc) {
  static const char* const lines[] = {"삼성전자 71,200", "SK하이닉스 128,500", "NAVER 201,000", "카카오 48,350"};
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < 4; ++i) TextOut(dc, 4, 2 + i * 14, lines[i], static_cast<int>(std::strlen(lines[i])));
}

void PaintPanel(HWND hwnd, HDC dc, COLORREF color, const char* label) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  // FillRect takes the brush as an argument, so it was never selected and can be deleted at once.
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawText(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the window; without it WM_PAINT would keep coming.
      HDC dc = BeginPaint(hwnd, &ps);
      int id = GetDlgCtrlID(hwnd);
      if (id == 1) PaintPanel(hwnd, dc, RGB(200, 60, 60), "패널 1");
      else if (id == 2) PaintPanel(hwnd, dc, RGB(60, 90, 200), "Panel 2");
      else if (id == 3) PaintList(hwnd, dc);
      else PaintMain(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      // Children get WM_DESTROY through this procedure too; only a window without WS_CHILD may end
      // the message loop.
      if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: orvex_demo [--capture FILE.png]\n"
                    "A window with drawings, text and two child windows; --capture draws it off screen,\n"
                    "saves it and ends.");
  const char* capture = nullptr;
  // The inner ++i steps over the file name; a final --capture with no name after it is ignored.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--capture") && i + 1 < argc) capture = argv[++i];
  // The last argument 0 keeps a driver that the environment already sets.
  if (capture && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DemoProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour index is passed plus one, because index 0 would otherwise read as no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "OrvexDemo";
  RegisterClass(&wc);
  // WS_CLIPCHILDREN keeps the main window's painting off its children.
  HWND main = CreateWindowEx(0, "OrvexDemo", "Orvex demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 480, 380,
                             nullptr, nullptr, nullptr, nullptr);
  CreateWindowEx(0, "OrvexDemo", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 240, 250, 100, 40, main,
                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
  CreateWindowEx(WS_EX_CLIENTEDGE, "OrvexDemo", "", WS_CHILD | WS_VISIBLE, 350, 250, 110, 40, main,
                 reinterpret_cast<HMENU>(2), nullptr, nullptr);
  CreateWindowEx(0, "OrvexDemo", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 16, 300, 180, 60, main,
                 reinterpret_cast<HMENU>(3), nullptr, nullptr);
  // Range 0 to 100, page 20, position 30.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
  SetScrollInfo(GetDlgItem(main, 3), SB_VERT, &si, TRUE);
  ShowWindow(main, SW_SHOW);
  UpdateWindow(main);

  if (capture) {
    // The pending paint messages have to run before the picture is taken.
    orvex::display::PumpUntilIdle();
    bool ok = orvex::display::CapturePng(main, capture);
    std::printf("%s %s (display %s)\n", ok ? "saved" : "could not save", capture, orvex::display::DriverName());
    DestroyWindow(main);
    return ok ? 0 : 1;
  }
  MSG msg;
  // GetMessage returns 0 on WM_QUIT, whose wParam is the value given to PostQuitMessage.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
