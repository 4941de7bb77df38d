// Cursors of our own pixels: a library's cursor resources ("<name>.cursor" text files) loaded by
// name or id, shared and never destroyed, files that are not cursors refused; monochrome cursors
// made from AND and XOR planes; SetCursor(NULL) hiding the pointer. The pixels are read back by
// drawing the cursor on a white and on a black memory bitmap.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/resource.h"
#include "win_fixture.h"

namespace {

namespace fs = std::filesystem;

// The cursor drawn on a w x h bitmap of `back`, as rows of 'X' (black), 'o' (white) and '.'
// (the background showing through).
std::vector<std::string> Drawn(HCURSOR cursor, int w, int h, COLORREF back) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIcon(dc, 0, 0, cursor);
  std::vector<std::string> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      rows[static_cast<std::size_t>(y)] += c == back ? '.' : c == RGB(0, 0, 0) ? 'X' : c == RGB(255, 255, 255) ? 'o' : '?';
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return rows;
}

class Cursors : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_folder = fs::temp_directory_path() / ("cursors-" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
    orvex::res::AddFolder(m_folder.string().c_str());
  }
  void TearDown() override {
    fs::remove_all(m_folder);
    WinTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_folder / (name + ".cursor")) << text; }

  fs::path m_folder;
};

TEST_F(Cursors, AResourceCursorShowsItsPixelsAndIsShared) {
  Write("9001", "# a test cursor\nhotspot 1 1\nX.o\n.Xo\n");
  HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(9001));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "#9001"), cursor) << "loaded once and shared";
  EXPECT_EQ(Drawn(cursor, 3, 2, RGB(255, 255, 255)), (std::vector<std::string>{"X..", ".X."}));
  EXPECT_EQ(Drawn(cursor, 3, 2, RGB(0, 0, 0)), (std::vector<std::string>{"..o", "..o"}));
  EXPECT_EQ(DestroyCursor(cursor), TRUE);
  EXPECT_EQ(Drawn(cursor, 3, 2, RGB(255, 255, 255))[0], "X..") << "a shared cursor outlives DestroyCursor";
  // The standard shapes stay the display's.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(32512)), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(Cursors, FilesThatAreNoCursorsAreRefused) {
  const std::string wide(129, '.');
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"missing", ""},
      {"rows", "hotspot 0 0\nXX\nX\n"},
      {"letter", "hotspot 0 0\nXZ\n"},
      {"outside", "hotspot 2 0\nXX\n"},
      {"nohotspot", "XX\n"},
      {"wide", "hotspot 0 0\n" + wide + "\n"},
      {"empty", "hotspot 0 0\n"},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) Write(c.name, c.text);
    EXPECT_EQ(LoadCursor(nullptr, c.name), nullptr) << c.name;
  }
  Write("edge", "hotspot 1 0\nXX\n");
  EXPECT_NE(LoadCursor(nullptr, "edge"), nullptr) << "the hot spot on the last pixel";
}

TEST_F(Cursors, AMonochromeCursorFollowsItsAndAndXorPlanes) {
  // Per pixel: AND 1 XOR 0 transparent, 0 0 black, 0 1 white, 1 1 (screen inverted) black.
  const BYTE andPlane[2] = {0x90, 0x00};
  const BYTE xorPlane[2] = {0x30, 0x00};
  HCURSOR cursor = CreateCursor(nullptr, 0, 0, 4, 1, andPlane, xorPlane);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Drawn(cursor, 4, 1, RGB(255, 0, 0))[0], ".XoX");
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 1, andPlane, xorPlane), nullptr);
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 4, 1, nullptr, xorPlane), nullptr);
  EXPECT_EQ(DestroyCursor(cursor), TRUE);
  EXPECT_EQ(Drawn(cursor, 4, 1, RGB(255, 0, 0))[0], "....") << "gone";
}

TEST_F(Cursors, SettingNoCursorHidesThePointerUntilTheNext) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
