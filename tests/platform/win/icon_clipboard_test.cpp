// Window icons (WM_SETICON/WM_GETICON, CWnd::SetIcon, icons made, drawn and destroyed) and the
// image clipboard: a bitmap put as CF_BITMAP reads back as a packed DIB and the other way round,
// malformed DIBs are refused, and emptying frees what the clipboard held; the tray's icon records.
#include <cstdint>
#include <cstring>

#include "platform/mfc.h"
#include "platform/shellapi.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

// A 32-bit bitmap whose pixel (x, y) is `colour(x, y)`.
template <class Colour>
HBITMAP Picture(int w, int h, Colour colour) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, y);
      px[static_cast<size_t>(y) * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  return CreateBitmap(w, h, 1, 32, px.data());
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// A red 4x4 icon whose top-left 2x2 corner is left out by the mask.
HICON RedIcon() {
  HBITMAP colour = Picture(4, 4, [](int, int) { return RGB(255, 0, 0); });
  std::vector<BYTE> bits(4 * 2, 0);  // 1 bit per pixel, rows of 2 bytes; set bits are transparent
  bits[0] = bits[2] = 0xC0;
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, bits.data());
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

class WindowIcons : public WinTest {};

TEST_F(WindowIcons, SmallAndBigAreKeptApartAndEachSetReturnsThePrevious) {
  HICON first = RedIcon();
  HICON second = RedIcon();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);
  // A frame the display decorates, which also hands the icon to its native window.
  HWND hwnd = TopLevel(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(first));
  CWnd* wnd = CWnd::FromHandle(hwnd);
  EXPECT_EQ(wnd->SetIcon(second, TRUE), nullptr);
  EXPECT_EQ(wnd->SetIcon(second, FALSE), first);
  EXPECT_EQ(wnd->GetIcon(FALSE), second);
  EXPECT_EQ(wnd->GetIcon(TRUE), second);
  wnd->SetIcon(nullptr, FALSE);
  EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(second))
      << "falls back to the big one";
  // The window does not own its icons; only icons made here can be destroyed, once.
  EXPECT_TRUE(DestroyIcon(first));
  EXPECT_FALSE(DestroyIcon(first));
  EXPECT_FALSE(DestroyIcon(LoadIcon(nullptr, MAKEINTRESOURCE(32512))));
  DestroyWindow(hwnd);
  EXPECT_TRUE(DestroyIcon(second));
}

TEST_F(WindowIcons, DrawnTransparentWhereMaskedAndStretched) {
  HICON icon = RedIcon();
  HBITMAP canvas = Picture(12, 12, [](int, int) { return RGB(0, 128, 0); });
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
  ASSERT_TRUE(DrawIconEx(dc, 4, 4, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(0, 128, 0)) << "the masked corner, doubled";
  EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&none), nullptr);
  DestroyIcon(icon);
}

// A packed bottom-up 24-bit DIB of w x h whose pixel (x, y) is `colour(x, y)`; `cut` bytes short.
template <class Colour>
HGLOBAL PackedDib(int w, int h, Colour colour, std::size_t cut = 0) {
  const int stride = (w * 3 + 3) & ~3;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  HGLOBAL mem = GlobalAlloc(GHND, sizeof header + static_cast<std::size_t>(stride) * h - cut);
  auto* bytes = static_cast<BYTE*>(GlobalLock(mem));
  std::memcpy(bytes, &header, sizeof header);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::size_t at = sizeof header + static_cast<std::size_t>(h - 1 - y) * stride + x * 3;
      if (at + 3 > GlobalSize(mem)) continue;
      COLORREF c = colour(x, y);
      bytes[at] = GetBValue(c);
      bytes[at + 1] = GetGValue(c);
      bytes[at + 2] = GetRValue(c);
    }
  return mem;
}

COLORREF Diagonal(int x, int y) { return x == y ? RGB(0, 0, 255) : RGB(x * 20, y * 20, 0); }

TEST(ImageClipboard, ABitmapReadsBackAsAPackedDibAndEmptyingFreesIt) {
  HBITMAP bitmap = Picture(5, 3, Diagonal);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr) << "reading needs the clipboard open";

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  HGLOBAL dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  BITMAPINFOHEADER header;
  ASSERT_GE(GlobalSize(dib), sizeof header + 5 * 3 * 4);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
  std::memcpy(&header, bytes, sizeof header);
  EXPECT_EQ(header.biSize, sizeof header);
  EXPECT_EQ(header.biWidth, 5);
  EXPECT_EQ(header.biHeight, 3) << "bottom-up";
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const BYTE* p = bytes + sizeof header + (2 - y) * 20 + x * 4;
      EXPECT_EQ(RGB(p[2], p[1], p[0]), Diagonal(x, y)) << x << "," << y;
    }
  EXPECT_EQ(GetClipboardData(CF_DIB), dib) << "made once";
  EmptyClipboard();
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the clipboard deleted the bitmap it owned";
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST(ImageClipboard, APackedDibReadsBackAsABitmapAndAShortOneIsRefused) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Rows of 7 pixels need padding to 4 bytes, and bottom-up rows come out the right way up.
  HGLOBAL dib = PackedDib(7, 2, Diagonal);
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(bitmap, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmHeight, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelOf(bitmap, x, y), Diagonal(x, y)) << x << "," << y;

  // A block shorter than its header says is not taken: the caller keeps it, the picture stays.
  HGLOBAL shortDib = PackedDib(7, 2, Diagonal, 3);
  EXPECT_EQ(SetClipboardData(CF_DIB, shortDib), nullptr);
  GlobalFree(shortDib);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  // A new picture replaces both forms of the old one.
  HBITMAP next = Picture(2, 2, [](int, int) { return RGB(9, 9, 9); });
  EXPECT_EQ(SetClipboardData(CF_BITMAP, next), next);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  HGLOBAL nextDib = GetClipboardData(CF_DIB);
  ASSERT_NE(nextDib, nullptr);
  EXPECT_NE(nextDib, dib);
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace

// The tray keeps one record per owner and id: added once, changed or deleted only while added.
TEST(TrayIconRecords, AddedOnceChangedAndDeletedOnlyWhileAdded) {
  NOTIFYICONDATA data{};
  data.cbSize = sizeof data;
  data.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7123));
  data.uID = 5;
  data.uFlags = NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = WM_APP + 1;
  std::strcpy(data.szTip, "first");
  struct Step {
    DWORD message;
    UINT id;
    BOOL result;
  };
  const Step steps[] = {{NIM_MODIFY, 5, FALSE}, {NIM_DELETE, 5, FALSE}, {NIM_ADD, 5, TRUE}, {NIM_ADD, 5, FALSE},
                        {NIM_ADD, 6, TRUE},     {NIM_MODIFY, 5, TRUE},  {NIM_DELETE, 5, TRUE}, {NIM_DELETE, 5, FALSE},
                        {NIM_DELETE, 6, TRUE},  {7, 5, FALSE}};
  for (const Step& step : steps) {
    data.uID = step.id;
    EXPECT_EQ(Shell_NotifyIcon(step.message, &data), step.result) << step.message << " " << step.id;
  }
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
}
