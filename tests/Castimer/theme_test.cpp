// View > Color: every bar and pane of the browser and the open screens take the theme's colours,
// picking the current theme again changes nothing, and the first theme brings the first colours
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CastimerView.h"
#include "ColorContrast.h"
#include "CtrlBase.h"
#include "CustomizeSheet.h"
#include "Memory/MemoryImpl.h"
#include "ResourceFactory.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/combobox.h"
#include "platform/display.h"
#include "platform/dockpane.h"
#include "platform/listbox.h"
#include "platform/testhook.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "support/ChartTexts.h"
#include "tools/TrendLineBase.h"

#include <jpeglib.h>

namespace {

constexpr char kChannelTitle[] = "Castimer theme test channel manager";
constexpr UINT kFirstThemeItem = 32790;

using castimer_test::Children;
using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::StartOffline;
using rastwick::Contrast;

// A point inside each part of the frame, in the main window's coordinates, and its colour now.
struct Part {
  const char* name;
  HWND window;
  CPoint point;  // client point of `window`
};

COLORREF ColourAt(HWND main, const Part& part) {
  CPoint at = part.point;
  ::ClientToScreen(part.window, &at);
  CRect frame;
  ::GetWindowRect(main, &frame);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(main);
  return shot ? shot->GetPixel(at.x - frame.left, at.y - frame.top) : CLR_INVALID;
}

// View > Color > item, as the menu sends it.
void PickColour(CMainFrame* main, int theme) {
  main->SendMessage(WM_COMMAND, kFirstThemeItem + static_cast<UINT>(theme) - 1);
  Pump();
}

// View > Color > item, chosen by a click on the menu bar's View and the items' texts.
void PickColourByMenu(CMainFrame* main, const char* item) {
  RECT at;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(main->m_hWnd, castimer_test::MenuBarPosition(main->m_hWnd, "View"), &at));
  // A click on an item of the innermost open menu: "Color" opens its sub-menu, the item picks.
  const auto click = [](std::string text) {
    return [text](HWND) {
      const HWND popup = orvex::test::OpenMenuWindow();
      const auto menu = reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0);
      for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        char name[32] = "";
        ::GetMenuString(menu, static_cast<UINT>(i), name, sizeof name, MF_BYPOSITION);
        RECT entry;
        if (text == name && orvex::test::GetMenuItemRectInWindow(popup, i, &entry))
          orvex::display::Click(popup, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
      }
    };
  };
  orvex::test::PushAnswer(click("Color"));
  orvex::test::PushAnswer(click(item));
  orvex::display::Click(main->m_hWnd, (at.left + at.right) / 2, (at.top + at.bottom) / 2);
  Pump();
}

// A JPEG file of one colour.
bool WriteJpeg(const std::filesystem::path& file, int width, int height, COLORREF colour) {
  std::filesystem::create_directories(file.parent_path());
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = GetRValue(colour);
    row[x * 3 + 1] = GetGValue(colour);
    row[x * 3 + 2] = GetBValue(colour);
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
  std::free(out);
  return std::filesystem::file_size(file) == size;
}

// The channel manager's stand-in: it stays while browsers come and go, and takes the requests of
// the screens (no reply comes) unless told to refuse them.
bool g_refuseRequests = false;
HWND MakeChannelStandIn() {
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CLOSE) return 0;
    if (message == WM_COPYDATA) return g_refuseRequests ? 0 : 1;
    return ::DefWindowProc(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = "CastimerThemeTestChannel";
  ::RegisterClass(&wc);
  return ::CreateWindowEx(0, wc.lpszClassName, kChannelTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 12 && std::abs(GetGValue(a) - GetGValue(b)) < 12 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 12;
}

class ThemeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("theme-install", kChannelTitle));
    s_channel = MakeChannelStandIn();
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void TearDown() override { CloseBrowser(); }
  static HWND s_channel;
};
HWND ThemeTest::s_channel = nullptr;

TEST_F(ThemeTest, AColourThemeChangesEveryBarAndPane) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  main->SetWindowPos(nullptr, 0, 0, 900, 640, SWP_NOZORDER);
  CChildFrame* screen = main->OpenFormByTrCode("0301", nullptr, 100);
  ASSERT_NE(screen, nullptr);
  Pump();
  EXPECT_EQ(main->GetColorTheme(), 1);

  const HWND toolBar = main->GetControlBar(AFX_IDW_TOOLBAR)->m_hWnd;
  const HWND pane = ::GetParent(main->GetMenuTree().m_hWnd);
  const HWND form = screen->GetFormView()->GetForm()->GetFormHwnd();
  CRect bar, status, tabs;
  ::GetClientRect(toolBar, &bar);
  main->GetTabRow().GetClientRect(&tabs);
  main->GetStatusBar().GetClientRect(&status);
  CRect menuItem;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(main->m_hWnd, 0, &menuItem));
  const Part parts[] = {
      {"tool bar", toolBar, CPoint(bar.right - 4, bar.Height() / 2)},
      {"status bar", main->GetStatusBar().m_hWnd, CPoint(status.right - 40, status.Height() / 2)},
      {"menu bar", main->m_hWnd, CPoint(860, menuItem.top + 3)},
      {"pane caption", pane, CPoint(100, 4)},
      {"tab row", main->GetTabRow().m_hWnd, CPoint(tabs.Width() * 2 / 3, 4)},
      {"screen", form, CPoint(420, 20)},
  };
  COLORREF before[std::size(parts)];
  for (size_t i = 0; i < std::size(parts); ++i) before[i] = ColourAt(main->m_hWnd, parts[i]);
  orvex::display::CapturePng(main->m_hWnd, "theme-1.png");

  // The View > Color items, clicked, give the palettes their names say: "Green" (the first) a
  // light green screen, "Black" one near black, "Yellow" a light yellow one and "Blue" a light
  // blue one.
  const auto green = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 10 && GetGValue(c) > GetBValue(c) + 10; };
  const auto black = [](COLORREF c) { return Contrast(c, RGB(0, 0, 0)) < 2.0; };
  const auto yellow = [](COLORREF c) {
    return GetRValue(c) > GetBValue(c) + 30 && GetGValue(c) > GetBValue(c) + 30 && std::abs(GetRValue(c) - GetGValue(c)) < 20;
  };
  const auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 15; };
  EXPECT_TRUE(green(before[std::size(parts) - 1])) << "Green";
  const struct {
    const char* item;
    int theme;
    std::function<bool(COLORREF)> looks;
  } named[] = {{"Black", 2, black}, {"Yellow", 4, yellow}, {"Blue", 3, blue}};
  for (const auto& colour : named) {
    PickColourByMenu(main, colour.item);
    EXPECT_EQ(main->GetColorTheme(), colour.theme) << colour.item;
    const COLORREF screen = ColourAt(main->m_hWnd, parts[std::size(parts) - 1]);
    EXPECT_TRUE(colour.looks(screen)) << colour.item << ": the screen shows " << std::hex << screen;
    for (const auto& other : named)
      if (&other != &colour) EXPECT_FALSE(other.looks(screen)) << colour.item << " looks " << other.item;
  }
  EXPECT_EQ(main->GetColorTheme(), 3);
  EXPECT_STREQ(CResourceFactory::GetResourceSet(), "Resource2");
  orvex::display::CapturePng(main->m_hWnd, "theme-3.png");
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_NE(ColourAt(main->m_hWnd, parts[i]), before[i]) << parts[i].name;
  // The current theme again: the same colours.
  COLORREF now[std::size(parts)];
  for (size_t i = 0; i < std::size(parts); ++i) now[i] = ColourAt(main->m_hWnd, parts[i]);
  PickColour(main, 3);
  for (size_t i = 0; i < std::size(parts); ++i) EXPECT_EQ(ColourAt(main->m_hWnd, parts[i]), now[i]) << parts[i].name;

  // Back to the first: the colours it started with.
  PickColour(main, 1);
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(ColourAt(main->m_hWnd, parts[i]), before[i]) << parts[i].name;
}

// The best contrast of a control's text to the background at its top left corner, on the
// screen as it shows now; 0 when the control shows no text.
double TextContrast(IFormCtrl* form, const char* name) {
  CCtrlBase* control = form->FindControl(name);
  if (!control) return 0;
  CRect rect;
  control->GetRect(&rect);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(form->GetFormHwnd());
  if (!shot) return 0;
  const COLORREF back = shot->GetPixel(rect.left + 1, rect.top + 1);
  double best = 0;
  int inked = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const COLORREF pixel = shot->GetPixel(x, y);
      if (pixel == back) continue;
      ++inked;
      best = std::max(best, Contrast(pixel, back));
    }
  return inked > 10 ? best : 0;
}

// The status lines of the chart and the quote take their text colour from their scripts, as a
// request goes out and as it fails; on the form's background, which follows the colour theme,
// they stay readable in the light and the dark theme alike.
TEST_F(ThemeTest, StatusLinesSetByScriptsReadOnEveryTheme) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  for (CChildFrame* child : Children(main)) child->DestroyWindow();
  main->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  struct Screen {
    const char* trCode;
    const char* argument;
    const char* asking;  // the status while the request is out
  };
  const Screen screens[] = {{"0302", nullptr, "Asking for 005930"}, {"0301", "005930", "Asking for 005930"}};
  struct Refusal {
    bool refuse;
    const char* name;
  };
  for (const Refusal refusal : {Refusal{false, "asking"}, Refusal{true, "refused"}}) {
    g_refuseRequests = refusal.refuse;
    for (int theme : {1, 2, 3, 4}) {
      PickColour(main, theme);
      for (const Screen& screen : screens) {
        CChildFrame* frame = main->OpenFormByTrCode(screen.trCode, screen.argument, 100);
        ASSERT_NE(frame, nullptr) << screen.trCode;
        IFormCtrl* form = frame->GetFormView()->GetForm();
        orvex::display::PumpUntil([&] { Pump(); return !::GetUpdateRect(form->GetFormHwnd(), nullptr, FALSE); }, 2000);
        const CString status = form->FindControl("Status")->GetTypeInfo("Text")->GetPropText(form->FindControl("Status"));
        EXPECT_EQ(status == screen.asking, !refusal.refuse) << screen.trCode << " " << status.GetString();
        CString shot;
        shot.Format("status-%s-%s-theme-%d.png", screen.trCode, refusal.name, theme);
        orvex::display::CapturePng(form->GetFormHwnd(), shot);
        EXPECT_GE(TextContrast(form, "Status"), 4.5) << shot.GetString();
        frame->DestroyWindow();
        Pump();
      }
    }
  }
  g_refuseRequests = false;
}

// How well text reads on what it is drawn on, from a picture: a pixel that differs from the back
// behind it (`backAt`, by default the colour at the left end of its row) belongs to a stroke, and
// the pixel that stands out most is the core of a stroke, in the text's own colour. Where the back
// changes down the text (a button's face runs from light to dark down its height) the upper and
// lower halves are judged apart, as one may read where the other does not, and the lesser counts.
// 0 when the box holds no text.
using BackAt = std::function<COLORREF(int x, int y)>;
double ReadContrast(const CSurface& shot, const CRect& box, BackAt backAt = nullptr) {
  const int top = std::max(0, static_cast<int>(box.top)), bottom = std::min(shot.Height(), static_cast<int>(box.bottom));
  const int left = std::max(0, static_cast<int>(box.left)), right = std::min(shot.Width(), static_cast<int>(box.right));
  if (!backAt) backAt = [&](int, int y) { return shot.GetPixel(left, y); };
  std::vector<double> best(static_cast<std::size_t>(std::max(0, bottom - top)), 0.0);
  int inked = 0, first = -1, last = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = left + 1; x < right; ++x) {
      const COLORREF back = backAt(x, y), pixel = shot.GetPixel(x, y);
      if (pixel == back) continue;
      ++inked;
      if (first < 0) first = y;
      last = y;
      double& row = best[static_cast<std::size_t>(y - top)];
      row = std::max(row, Contrast(pixel, back));
    }
  if (inked <= 10) return 0;
  if (backAt(left, first) == backAt(left, last)) return *std::max_element(best.begin(), best.end());
  const int middle = (first + last) / 2;
  double upper = 0, lower = 0;
  for (int y = first; y <= last; ++y) {
    double& half = y <= middle ? upper : lower;
    half = std::max(half, best[static_cast<std::size_t>(y - top)]);
  }
  return first == last ? upper : std::min(upper, lower);
}

CRect ClientIn(HWND window, HWND in) {
  CRect box;
  ::GetClientRect(window, &box);
  ::MapWindowPoints(window, in, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

bool IsEditTag(const CString& tag) { return tag == "Edit" || tag == "SpinEdit" || tag == "CurEdit" || tag == "MaskEdit"; }
bool IsComboTag(const CString& tag) { return tag == "Combo" || tag == "CodeCombo"; }

// The part of a control's window that holds its text, in the coordinates of `in`: a button's
// face inside its border and focus mark, a check box's or radio button's caption beside its mark
// and inside the focus mark, a label inside its frame, a combo's field, an edit's text inside its
// frame, or, while the edit shows a selection, the selection. Empty for controls that show no text
// of their own.
CRect TextBox(CCtrlBase* control, const CString& tag, HWND in, const CSurface& shot) {
  const HWND window = control->GetHwnd();
  CRect box;
  if (window) {
    // A control of its own window.
    if (!::IsWindowVisible(window) || !::GetWindowRect(window, &box)) return CRect();
    ::MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&box), 2);
  } else {
    // A label is drawn by the window it lies on, at its rectangle there (the screens open at 100 %).
    control->GetRect(&box);
    ::MapWindowPoints(control->GetParentWindow(), in, reinterpret_cast<POINT*>(&box), 2);
  }
  if (tag == "Button") {
    box.DeflateRect(5, 5);
  } else if (tag == "CheckBox" || tag == "RadioButton") {
    box.left += box.Height() + 2;
    box.DeflateRect(0, 3, 3, 3);
  } else if (tag == "Label") {
    box.DeflateRect(2, 2);
  } else if (IsComboTag(tag)) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!::GetComboBoxInfo(window, &info)) return CRect();
    box = info.rcItem;
    ::MapWindowPoints(window, in, reinterpret_cast<POINT*>(&box), 2);
    box.DeflateRect(1, 1);
  } else if (IsEditTag(tag)) {
    // The edit is the control's window, or the one window inside it (a spin edit's).
    HWND edit = window;
    char name[32] = "";
    ::GetClassName(edit, name, sizeof name);
    if (CString(name).CompareNoCase("Edit") != 0)
      if (HWND child = ::FindWindowEx(window, nullptr, "Edit", nullptr)) edit = child;
    // Inside its frame, with the margin before the text as the first column.
    box = ClientIn(edit, in);
    box.DeflateRect(1, 1);
  } else {
    return CRect();
  }
  if (!IsComboTag(tag) && !IsEditTag(tag)) return box;
  // A selection: the text on the highlight, from the highlight's first column to its last.
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const int y = (box.top + box.bottom) / 2;
  int first = -1, last = -1;
  for (int x = std::max(0, static_cast<int>(box.left)); x < box.right && x < shot.Width() && y >= 0 && y < shot.Height(); ++x)
    if (shot.GetPixel(x, y) == highlight) {
      if (first < 0) first = x;
      last = x;
    }
  if (first >= 0 && last > first) {
    box.left = first;
    box.right = last + 1;
  }
  return box;
}

// The check box's or radio button's mark, in the coordinates of `in`: where the platform button
// puts it, at the left and in the middle of its height.
CRect MarkBox(CCtrlBase* control, HWND in) {
  const CRect client = ClientIn(control->GetHwnd(), in);
  const int size = ::GetSystemMetrics(SM_CXMENUCHECK);
  const int top = client.top + (client.Height() - size) / 2;
  return CRect(client.left, top, client.left + size, top + size);
}

// The control whose window is `focus` or the nearest that holds it, the form itself aside; null
// when none of the form's controls is.
CCtrlBase* ControlHolding(IFormCtrl* form, const CStringArray& names, HWND focus, CString* name) {
  for (HWND at = focus; at && at != form->GetFormHwnd(); at = ::GetParent(at))
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      CCtrlBase* control = form->FindControl(names[i]);
      if (control && control->GetHwnd() == at) {
        *name = names[i];
        return control;
      }
    }
  return nullptr;
}

// The table of what was measured: (screen | text) -> the contrast in each theme, in the order
// first met.
class ContrastTable {
 public:
  void Put(const std::string& key, int theme, double contrast) {
    for (auto& r : m_rows)
      if (r.first == key) {
        r.second[theme - 1] = contrast;
        return;
      }
    m_rows.emplace_back(key, std::array<double, 4>{});
    m_rows.back().second[theme - 1] = contrast;
  }
  void Write(const char* file) const {
    std::ofstream table(file);
    table << "| screen | text | Green | Black | Blue | Yellow |\n|---|---|---|---|---|---|\n";
    for (const auto& [key, values] : m_rows) {
      table << "| " << key << " |";
      for (double v : values) {
        char cell[16] = "-";
        if (v > 0) std::snprintf(cell, sizeof cell, "%.1f", v);
        table << " " << cell << " |";
      }
      table << "\n";
    }
    std::printf("contrast table: %s/%s\n", std::filesystem::current_path().c_str(), file);
  }

 private:
  std::vector<std::pair<std::string, std::array<double, 4>>> m_rows;
};

const char* const kThemes[] = {"Green", "Black", "Blue", "Yellow"};

// Every bundled screen and box in each of the four colour themes, as it opens and with each of
// its controls in turn holding the focus (the Tab key moves it, as the user does): the text of
// each label, button, check box, radio button, edit and drop-down (a focused one on the
// highlight, an edit's text selected) reads on what it is drawn on at 4.5:1 at least, and so does
// the selected line of each drop-down's list, dropped with Alt+Down; check and radio boxes are the
// theme's field colour inside, their outline standing out from it. Measured from the screen's
// picture; the table of what was measured is written beside the pictures.
TEST_F(ThemeTest, EveryBundledScreensTextReadsOnEveryTheme) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  for (CChildFrame* child : Children(main)) child->DestroyWindow();
  main->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  IApplication* application = GetApplication();
  ASSERT_NE(application, nullptr);
  struct Screen {
    const char* name;
    const char* trCode;    // a screen of the menu, or
    const char* file;      // a box a screen opens, in a window of its own
    const char* argument;
    const char* click = nullptr;  // a control clicked before the picture (a screen's other state)
    const char* fill = nullptr;   // a drop-down given a line, as the server's reply gives it one
  };
  const Screen screens[] = {
      {"Sample Screen", "0101", nullptr, nullptr},
      {"Events", "0102", nullptr, nullptr},
      {"Events (packed)", "0103", nullptr, nullptr},
      {"Control Gallery", "0104", nullptr, nullptr},
      {"Standard Controls", "0105", nullptr, nullptr},
      {"Caption-less Dialog", "0903", nullptr, nullptr},
      {"Order Entry", "0201", nullptr, nullptr, nullptr, "Account"},
      {"Order Entry, Sell", "0201", nullptr, nullptr, "Sell"},
      {"Balance", "0202", nullptr, nullptr},
      {"Quote", "0301", nullptr, "005930"},
      {"Chart", "0302", nullptr, nullptr},
      {"Quote Board", "0303", nullptr, nullptr},
      {"Confirm order", nullptr, "OrderConfirm.xml",
       "Buy 삼성전자 (005930)\n10 shares at 69,400 won\nTotal 694,000 won\nAccount 20240001-01"},
      {"Code search", nullptr, "CodeSearch.xml", nullptr},
      {"Note", nullptr, "Note.xml", nullptr},
      {"Sign in", nullptr, "login.xml", nullptr},
      {"Code download", nullptr, "CodeDown.xml", nullptr},
      {"Ticker", nullptr, "Ticker.xml", nullptr},
      {"System order set", nullptr, "SystemOrderSet.xml", nullptr},
  };
  ContrastTable table;
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "STATIC", "contrast", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
  for (int theme = 1; theme <= 4; ++theme) {
    PickColour(main, theme);
    const COLORREF field = CResourceFactory::GetColor(0);
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(screen.name) + ", theme " + kThemes[theme - 1]);
      CChildFrame* frame = nullptr;
      IFormCtrl* form = nullptr;
      if (screen.trCode) {
        frame = main->OpenFormByTrCode(screen.trCode, screen.argument, 100);
        ASSERT_NE(frame, nullptr);
        form = frame->GetFormView()->GetForm();
      } else {
        const CString path = CMemoryImpl::GetFormDir() + "/" + screen.file;
        form = application->OpenForm(host.m_hWnd, path, 1, screen.argument ? screen.argument : "", "", nullptr);
      }
      ASSERT_NE(form, nullptr);
      const HWND window = form->GetFormHwnd();
      if (screen.click) {
        const HWND clicked = form->FindControl(screen.click)->GetHwnd();
        RECT rect{};
        ::GetClientRect(clicked, &rect);
        orvex::display::Click(clicked, 6, rect.bottom / 2);
      }
      if (screen.fill) {
        // The accounts come from the server: the one account of the demo user, chosen.
        const HWND combo = form->FindControl(screen.fill)->GetHwnd();
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("20240001-01"));
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
        ::InvalidateRect(combo, nullptr, TRUE);
      }
      CString picture;
      picture.Format("contrast-%s%s%s-%s", screen.trCode ? screen.trCode : screen.file, screen.click ? "-" : "",
                     screen.click ? screen.click : "", kThemes[theme - 1]);
      const auto settled = [&] {
        orvex::display::PumpUntil([&] { Pump(); return !::GetUpdateRect(window, nullptr, FALSE); }, 2000);
        return orvex::display::Capture(window);
      };
      std::unique_ptr<CSurface> shot = settled();
      ASSERT_TRUE(shot);
      shot->SavePng(picture + ".png");
      CStringArray tags, names;
      form->FindControl(nullptr)->GetControlList(tags, names);
      // One control's text, in the state named (empty: as the screen opened).
      const auto measure = [&](const CSurface& on, INT_PTR i, const char* state, const CString& shown) {
        CCtrlBase* control = form->FindControl(names[i]);
        const CRect box = control ? TextBox(control, tags[i], window, on) : CRect();
        if (box.IsRectEmpty()) return;
        const double contrast = ReadContrast(on, box);
        if (contrast == 0) return;  // no text shown now
        table.Put(std::string(screen.name) + " | " + names[i].GetString() + " (" + tags[i].GetString() + ")" + state,
                  theme, contrast);
        EXPECT_GE(contrast, rastwick::kReadableContrast) << names[i].GetString() << state << " in " << shown.GetString();
      };
      for (INT_PTR i = 0; i < tags.GetSize(); ++i) {
        measure(*shot, i, "", picture + ".png");
        if (tags[i] != "CheckBox" && tags[i] != "RadioButton") continue;
        CCtrlBase* control = form->FindControl(names[i]);
        if (!control || !::IsWindowVisible(control->GetHwnd())) continue;
        const CRect mark = MarkBox(control, window);
        const COLORREF inside = shot->GetPixel(mark.left + (tags[i] == "CheckBox" ? 3 : mark.Width() / 2), mark.top + 2);
        const COLORREF outline = shot->GetPixel(mark.left, mark.top + mark.Height() / 2);
        EXPECT_EQ(inside, field) << names[i].GetString() << "'s box is not the theme's field colour in " << picture;
        EXPECT_GE(Contrast(outline, inside), 3.0) << names[i].GetString() << "'s box outline in " << picture;
      }
      // A control holding the focus, and a drop-down's list, dropped with Alt+Down (F4 is a hot
      // key of the browser): its selected line reads on the highlight.
      const auto focusedState = [&](CCtrlBase* focused, const CString& name) {
        INT_PTR i = 0;
        while (names[i] != name) ++i;
        const CString shown = picture + "-focus-" + name + ".png";
        std::unique_ptr<CSurface> now = settled();
        if (!now) return;
        now->SavePng(shown);
        measure(*now, i, ", focused", shown);
        if (!IsComboTag(tags[i])) return;
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        orvex::display::KeyPress(VK_DOWN, orvex::display::kAlt);
        Pump();
        if (!::GetComboBoxInfo(focused->GetHwnd(), &info) || !::IsWindowVisible(info.hwndList)) return;
        const int selected = static_cast<int>(::SendMessage(info.hwndList, LB_GETCURSEL, 0, 0));
        CRect line;
        std::unique_ptr<CSurface> list = orvex::display::Capture(info.hwndList);
        const bool listed =
            list && selected >= 0 &&
            ::SendMessage(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&line)) !=
                LB_ERR;
        orvex::display::KeyPress(VK_UP, orvex::display::kAlt);
        Pump();
        if (!listed) return;
        const CString listShown = picture + "-list-" + name + ".png";
        list->SavePng(listShown);
        line.DeflateRect(1, 1);
        const double contrast = ReadContrast(*list, line);
        if (contrast == 0) return;
        table.Put(std::string(screen.name) + " | " + name.GetString() + " (" + tags[i].GetString() +
                      "), its list's selected line",
                  theme, contrast);
        EXPECT_GE(contrast, rastwick::kReadableContrast) << name.GetString() << "'s list in " << listShown;
      };
      // The focus goes from control to control with Tab, once round, from where the screen put
      // it (a box in a window of its own is given it first). A control of several windows takes
      // several presses; one that keeps Tab (a grid moves among its cells, a code combo takes it
      // as Enter) ends the round.
      CString none;
      if (!ControlHolding(form, names, ::GetFocus(), &none)) ::SetFocus(window);
      std::set<HWND> visited, measured;
      for (INT_PTR step = 0; step <= 2 * tags.GetSize() + 1; ++step) {
        orvex::display::KeyPress(VK_TAB);
        Pump();
        CString name;
        CCtrlBase* focused = ControlHolding(form, names, ::GetFocus(), &name);
        if (!focused || !visited.insert(::GetFocus()).second) break;
        if (measured.insert(focused->GetHwnd()).second) focusedState(focused, name);
      }
      // The controls beyond such a one take the focus as the form gives it them.
      for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CCtrlBase* control = form->FindControl(names[i]);
        const HWND own = control ? control->GetHwnd() : nullptr;
        if (!own || own == window || !::IsWindowVisible(own) || !::IsWindowEnabled(own) ||
            !(::GetWindowLong(own, GWL_STYLE) & WS_TABSTOP) || !measured.insert(own).second)
          continue;
        ::SetFocus(own);
        Pump();
        focusedState(control, names[i]);
      }
      if (frame) frame->DestroyWindow();
      else application->CloseForm(form);
      Pump();
    }
  }
  host.DestroyWindow();
  PickColour(main, 1);
  table.Write("contrast-table.md");
}

// The captions of the two docking panes ("All Menu" and "User Menu") read on their gradient in
// every theme; the gradient runs across, so each stroke is judged against the caption's colour
// in its own column.
TEST_F(ThemeTest, PaneCaptionsReadOnEveryTheme) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  main->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
  // View > WorkSpace Windows > Show/Hide MenuTree and UserMenu.
  for (UINT command : {32773u, 32774u}) main->SendMessage(WM_COMMAND, command);
  Pump();
  ASSERT_NE(main->GetUserMenuTree().m_hWnd, nullptr);
  const HWND panes[] = {::GetParent(main->GetMenuTree().m_hWnd), ::GetParent(main->GetUserMenuTree().m_hWnd)};
  ContrastTable table;
  for (int theme = 1; theme <= 4; ++theme) {
    PickColour(main, theme);
    for (HWND pane : panes) {
      ASSERT_TRUE(::IsWindowVisible(pane));
      char title[64] = "";
      ::GetWindowText(pane, title, sizeof title);
      SCOPED_TRACE(std::string(title) + ", theme " + kThemes[theme - 1]);
      ::RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      std::unique_ptr<CSurface> shot = orvex::display::Capture(pane);
      ASSERT_TRUE(shot);
      shot->SavePng((std::string("caption-") + title + "-" + kThemes[theme - 1] + ".png").c_str());
      const CRect caption(0, 0, shot->Width() - 20, CDockPane::kCaptionHeight - 1);
      const double contrast = ReadContrast(*shot, caption, [&](int x, int) { return shot->GetPixel(x, 0); });
      table.Put(std::string("Main window | ") + title + " (pane caption)", theme, contrast);
      EXPECT_GE(contrast, rastwick::kReadableContrast);
    }
  }
  PickColour(main, 1);
  table.Write("caption-contrast-table.md");
}

// The chart of the chart screen, with its prices, a Fibonacci retracement and its highest and
// lowest labels, in each of the four colour themes: its panes take the theme's pane colour on
// the screen, and every text it shows reads at 4.5:1 or more on what it is drawn on.
TEST_F(ThemeTest, TheChartScreensChartReadsOnEveryTheme) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  for (CChildFrame* child : Children(main)) child->DestroyWindow();
  main->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  CChildFrame* frame = main->OpenFormByTrCode("0302", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  IFormCtrl* form = frame->GetFormView()->GetForm();
  auto* chart = dynamic_cast<CShChart*>(form->FindControl("Prices"));
  ASSERT_NE(chart, nullptr);
  CSheet* sheet = chart->GetSheet(0);
  ASSERT_TRUE(sheet->LoadDataFromCSV("Prices", (std::filesystem::current_path() / "Data" / "Chart" / "table.csv").c_str(),
                                     sheet->GetFormInterface(0)));
  CSubFrame* prices = sheet->GetFrame(0);
  const CRect g = prices->GetGraphRect();
  CTrendLineBase* fibonacci = vantrel::NewTrendLine(709);
  fibonacci->Attach(sheet, prices->GetXAxis(), prices->GetYAxis(), prices);
  fibonacci->SetStartPos(prices->GetDIdx(prices->GetXAxis(), g.left + g.Width() / 5), prices->GetVal(prices->GetYAxis(), g.top + 20));
  fibonacci->SetEndPos(prices->GetDIdx(prices->GetXAxis(), g.right - g.Width() / 4), prices->GetVal(prices->GetYAxis(), g.bottom - 20));
  sheet->AppendTrendLine(fibonacci, 0);
  prices->AppendProperty(fibonacci, 1);
  prices->SetPropA("MINMAXLABEL", "1");
  const char* const themes[] = {"Green", "Black", "Blue", "Yellow"};
  for (int theme = 1; theme <= 4; ++theme) {
    SCOPED_TRACE(themes[theme - 1]);
    PickColour(main, theme);
    chart->Invalidate();
    orvex::display::PumpUntil([&] { Pump(); return !::GetUpdateRect(chart->GetHwnd(), nullptr, FALSE); }, 2000);
    CString picture;
    picture.Format("chart-theme-%s.png", themes[theme - 1]);
    orvex::display::CapturePng(chart->GetHwnd(), picture);
    // The pane on the screen, the colour most of its graph area shows, is the theme's.
    std::unique_ptr<CSurface> shot = orvex::display::Capture(chart->GetHwnd());
    ASSERT_TRUE(shot);
    std::map<COLORREF, int> seen;
    for (int y = g.top; y < g.bottom; y += 2)
      for (int x = g.left; x < g.right; x += 2) ++seen[shot->GetPixel(x, y) & 0xFFFFFF];
    const auto most = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, CResourceFactory::GetColor(26) & 0xFFFFFF) << picture.GetString();
    const std::vector<orvex::test::ChartText> texts = orvex::test::ChartTexts(*chart);
    EXPECT_GT(texts.size(), 20u);
    for (const orvex::test::ChartText& text : texts)
      EXPECT_GE(text.contrast, rastwick::kReadableContrast)
          << "\"" << text.text.str() << "\" in " << std::hex << text.colour << " on " << text.back << std::dec << " in " << picture.GetString();
  }
  PickColour(main, 1);
}

// The wall picture of each theme sits centred behind the screens, on the client's usual fill; a
// theme without a picture shows the fill alone.
TEST_F(ThemeTest, TheWallPictureOfTheThemeSitsCentredBehindTheScreens) {
  namespace fs = std::filesystem;
  const fs::path image = fs::current_path() / "Image";
  constexpr COLORREF kRed = RGB(220, 30, 30), kBlue = RGB(30, 40, 210);
  struct Wall {
    const char* file;
    CSize size;
    COLORREF colour;
  };
  // The installation names the first theme's picture in its own case; the browser asks for both.
  const Wall walls[] = {{"Theme/BackWall.jpg", CSize(60, 40), kRed}, {"Theme1/backwall.jpg", CSize(90, 30), kBlue}};
  for (const Wall& wall : walls) ASSERT_TRUE(WriteJpeg(image / wall.file, wall.size.cx, wall.size.cy, wall.colour));
  struct Cleanup {
    fs::path image;
    ~Cleanup() {
      fs::remove_all(image / "Theme");
      fs::remove_all(image / "Theme1");
    }
  } cleanup{image};

  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  for (CChildFrame* child : Children(main)) child->DestroyWindow();
  main->SetWindowPos(nullptr, 0, 0, 900, 640, SWP_NOZORDER);
  Pump();
  const HWND client = main->m_hWndMDIClient;
  const COLORREF fill = ::GetSysColor(COLOR_APPWORKSPACE);

  // Picture inside its rectangle, fill just outside it, centred in the client as it is now.
  auto expectWall = [&](const Wall* wall, const char* shot) {
    orvex::display::PumpUntil([&] { Pump(); return !::GetUpdateRect(client, nullptr, FALSE); }, 2000);
    orvex::display::CapturePng(main->m_hWnd, shot);
    CRect area;
    ::GetClientRect(client, &area);
    const CPoint centre = area.CenterPoint();
    if (!wall) {
      EXPECT_EQ(ColourAt(main->m_hWnd, {"middle", client, centre}), fill) << shot;
      return;
    }
    const int halfW = wall->size.cx / 2, halfH = wall->size.cy / 2;
    const Part inside[] = {{"middle", client, centre},
                           {"left edge", client, CPoint(centre.x - halfW + 2, centre.y)},
                           {"right edge", client, CPoint(centre.x + halfW - 3, centre.y)},
                           {"top edge", client, CPoint(centre.x, centre.y - halfH + 2)},
                           {"bottom edge", client, CPoint(centre.x, centre.y + halfH - 3)}};
    const Part outside[] = {{"left of it", client, CPoint(centre.x - halfW - 3, centre.y)},
                            {"right of it", client, CPoint(centre.x + halfW + 3, centre.y)},
                            {"above it", client, CPoint(centre.x, centre.y - halfH - 3)},
                            {"below it", client, CPoint(centre.x, centre.y + halfH + 3)},
                            {"corner", client, CPoint(2, 2)}};
    for (const Part& part : inside)
      EXPECT_TRUE(Near(ColourAt(main->m_hWnd, part), wall->colour)) << shot << " " << part.name;
    for (const Part& part : outside) EXPECT_EQ(ColourAt(main->m_hWnd, part), fill) << shot << " " << part.name;
  };
  ASSERT_FALSE(main->GetTabClient().GetWall().IsEmpty());
  expectWall(&walls[0], "wall-theme-1.png");
  // A new size keeps it in the middle.
  main->SetWindowPos(nullptr, 0, 0, 700, 520, SWP_NOZORDER);
  expectWall(&walls[0], "wall-theme-1-smaller.png");

  PickColour(main, 2);
  expectWall(&walls[1], "wall-theme-2.png");
  // No picture for this theme: the fill alone, and nothing said about it.
  PickColour(main, 3);
  EXPECT_TRUE(main->GetTabClient().GetWall().IsEmpty());
  expectWall(nullptr, "wall-theme-3.png");
  PickColour(main, 1);
  expectWall(&walls[0], "wall-theme-1-again.png");
  EXPECT_EQ(castimer_test::LogText().find("backwall"), std::string::npos);
}

TEST_F(ThemeTest, TheExpandButtonHoldsTheToolBarButtonsThatDoNotFit) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  CXTPToolBarNoExp& bar = main->GetToolBar();
  main->SetWindowPos(nullptr, 0, 0, 900, 500, SWP_NOZORDER);
  Pump();
  EXPECT_TRUE(bar.HiddenButtons().empty());
  EXPECT_FALSE(bar.GetExpandButton().IsWindowVisible());

  // Too narrow for "Events" and "Dialog": the expand button offers them.
  CRect sample;
  bar.GetItemRect(0, &sample);
  main->SetWindowPos(nullptr, 0, 0, sample.right + CXTPToolBarNoExp::kExpandWidth + 20, 500, SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bar.HiddenButtons().size(), 2u);
  ASSERT_TRUE(bar.GetExpandButton().IsWindowVisible());
  orvex::display::CapturePng(main->m_hWnd, "toolbar-expand.png");
  orvex::test::PushAnswer("Events");
  CRect expand;
  bar.GetExpandButton().GetClientRect(&expand);
  orvex::display::Click(bar.GetExpandButton().m_hWnd, expand.CenterPoint().x, expand.CenterPoint().y);
  Pump();
  ASSERT_EQ(Children(main).size(), 1u);
  EXPECT_EQ(Children(main)[0]->GetFormView()->GetForm()->GetTrCode(), "0102");
}

// The texts of a list box.
std::vector<CString> ListTexts(HWND list) {
  std::vector<CString> out;
  const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

bool Holds(const std::vector<CString>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
}

void ClickRect(HWND window, const RECT& rect) {
  orvex::display::Click(window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Customize, from the tool bar's context menu: the commands page lists the menu bar's commands by popup, all of them and the new-menu
// category; the options page switches the tool bar's ScreenTips off; Close ends the sheet.
TEST_F(ThemeTest, CustomizeShowsTheCommandsAndSwitchesTheScreenTips) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  Pump();
  CXTPToolBarNoExp& bar = main->GetToolBar();
  ASSERT_NE(bar.GetBarStyle() & CBRS_TOOLTIPS, 0u);
  ASSERT_NE(bar.GetToolBarCtrl().GetToolTips(), nullptr);

  std::vector<CString> categories, fileCommands, viewCommands, allCommands;
  bool commandsHiddenOnOptions = false, tipsChecked = false;
  HWND sheetWindow = nullptr;
  // The tool bar's context menu offers the sheet.
  orvex::test::PushAnswer("Customize...");
  orvex::test::PushAnswer([&](HWND sheet) {
    sheetWindow = sheet;
    orvex::display::CapturePng(sheet, "customize-commands.png");
    categories = ListTexts(::GetDlgItem(sheet, CCustomizeSheet::IDC_CATEGORIES));
    fileCommands = ListTexts(::GetDlgItem(sheet, CCustomizeSheet::IDC_COMMANDS));
    const HWND list = ::GetDlgItem(sheet, CCustomizeSheet::IDC_CATEGORIES);
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    ClickRect(list, item);
  });
  orvex::test::PushAnswer([&](HWND sheet) {
    viewCommands = ListTexts(::GetDlgItem(sheet, CCustomizeSheet::IDC_COMMANDS));
    const HWND list = ::GetDlgItem(sheet, CCustomizeSheet::IDC_CATEGORIES);
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, ::SendMessage(list, LB_GETCOUNT, 0, 0) - 2, reinterpret_cast<LPARAM>(&item));
    ClickRect(list, item);
  });
  orvex::test::PushAnswer([&](HWND sheet) {
    allCommands = ListTexts(::GetDlgItem(sheet, CCustomizeSheet::IDC_COMMANDS));
    const HWND tabs = ::GetDlgItem(sheet, CCustomizeSheet::IDC_PAGES);
    RECT tab{};
    ::SendMessage(tabs, TCM_GETITEMRECT, CCustomizeSheet::kOptionsPage, reinterpret_cast<LPARAM>(&tab));
    ClickRect(tabs, tab);
  });
  orvex::test::PushAnswer([&](HWND sheet) {
    orvex::display::CapturePng(sheet, "customize-options.png");
    commandsHiddenOnOptions = !::IsWindowVisible(::GetDlgItem(sheet, CCustomizeSheet::IDC_COMMANDS));
    const HWND tips = ::GetDlgItem(sheet, CCustomizeSheet::IDC_SCREENTIPS);
    tipsChecked = ::IsWindowVisible(tips) && ::SendMessage(tips, BM_GETCHECK, 0, 0) == BST_CHECKED;
    RECT box{};
    ::GetClientRect(tips, &box);
    orvex::display::Click(tips, 5, (box.bottom - box.top) / 2);
  });
  orvex::test::PushAnswer([&](HWND sheet) {
    RECT close{};
    ::GetClientRect(::GetDlgItem(sheet, IDCANCEL), &close);
    ClickRect(::GetDlgItem(sheet, IDCANCEL), close);
  });
  CRect free;
  bar.GetClientRect(&free);
  orvex::display::Click(bar.m_hWnd, free.right - 30, free.Height() / 2, 3);  // right button
  Pump();

  ASSERT_NE(sheetWindow, nullptr);
  EXPECT_FALSE(::IsWindow(sheetWindow));
  ASSERT_GE(categories.size(), 4u);
  EXPECT_EQ(categories[0], "File");
  EXPECT_EQ(categories[1], "View");
  EXPECT_EQ(categories[categories.size() - 2], CCustomizeSheet::kAllCommands);
  EXPECT_EQ(categories.back(), CCustomizeSheet::kNewMenu);
  EXPECT_TRUE(Holds(fileCommands, "Config...") && Holds(fileCommands, "Save Workspace ...") &&
              Holds(fileCommands, "Print..."));
  EXPECT_FALSE(Holds(fileCommands, "Green"));
  EXPECT_TRUE(Holds(viewCommands, "Green") && Holds(viewCommands, "Screen1"));
  EXPECT_TRUE(Holds(allCommands, "Green") && Holds(allCommands, "Config..."));
  EXPECT_TRUE(std::is_sorted(allCommands.begin(), allCommands.end()));
  EXPECT_TRUE(commandsHiddenOnOptions);
  EXPECT_TRUE(tipsChecked);
  EXPECT_EQ(bar.GetBarStyle() & CBRS_TOOLTIPS, 0u);
}

}  // namespace
