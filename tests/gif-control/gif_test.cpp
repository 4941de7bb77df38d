// The GIF reader against the Python imaging library, and the animated GIF control: the first
// frame shown at load, Play cycling on its own thread, Stop keeping the frame, Play going on
// from it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GifCtrl.h"
#include "Memory/MemoryImpl.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/gif.h"
#include "platform/surface.h"

namespace {

// A folder holding the oracle's GIF files, configured as the image folder.
struct GifFolder {
  // Stays empty when mkdtemp fails.
  std::string path;
  std::string description;  // the oracle's lines
  // Makes the folder, points the Directory/Image setting at it, then runs the script that fills
  // it. What the script prints is kept in description for Expected to parse.
  GifFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "gimbrel-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    CMemoryImpl::SetValue("Directory", "Image", path.c_str());
    const std::string command = "/usr/bin/python3 '" + std::string(ORVEX_TEST_DIR) + "/gif_oracle.py' '" + path + "'";
    // Reading on to the end of the output before pclose lets the script print more than a pipe
    // holds without blocking.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[65536];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) description.append(buffer, n);
      ::pclose(pipe);
    }
  }
  ~GifFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The static local runs the script once per program, at the first call, and its destructor removes
// the folder at exit. Some tests call this only for that effect.
const GifFolder& Oracle() {
  static GifFolder folder;
  return folder;
}

// One frame as the oracle tells it. Pixels run row by row from the top: at width 4, pixel (1, 2)
// is entry 2 * 4 + 1 = 9.
struct ExpectedFrame {
  int left = 0, top = 0, width = 0, height = 0, delay = 0;
  std::vector<DWORD> pixels;
};

// Each line is one frame: file name, index, left, top, width, height, delay, then the pixels as
// hexadecimal words. The index is read only to step over it; a file's frames keep the order of
// their lines.
std::map<std::string, std::vector<ExpectedFrame>> Expected() {
  std::map<std::string, std::vector<ExpectedFrame>> files;
  std::istringstream lines(Oracle().description);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    int index = 0;
    ExpectedFrame frame;
    words >> name >> index >> frame.left >> frame.top >> frame.width >> frame.height >> frame.delay;
    for (std::string word; words >> word;) frame.pixels.push_back(static_cast<DWORD>(std::stoul(word, nullptr, 16)));
    files[name].push_back(frame);
  }
  return files;
}

}  // namespace

TEST(GifReader, FramesDelaysAndPixelsEqualThePythonImagingLibrarys) {
  const auto files = Expected();
  ASSERT_EQ(files.size(), 4u) << "the oracle needs python3-pil (scripts/install-deps)\n" << Oracle().description;
  for (const auto& [name, frames] : files) {
    CGifImage image;
    // The counts must agree before the loop, which asks the image for every expected frame by
    // index.
    ASSERT_EQ(image.Load((Oracle().path + "/" + name).c_str()), static_cast<int>(frames.size())) << name;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const ExpectedFrame& want = frames[i];
      const CGifFrame& got = *image.GetFrame(static_cast<int>(i));
      SCOPED_TRACE(name + " frame " + std::to_string(i));
      EXPECT_EQ(got.m_nLeft, want.left);
      EXPECT_EQ(got.m_nTop, want.top);
      // A differing size ends the test here, because the pixel loop takes its bounds from the
      // expected size.
      ASSERT_EQ(got.m_nWidth, want.width);
      ASSERT_EQ(got.m_nHeight, want.height);
      EXPECT_EQ(got.m_nDelay, want.delay);
      ASSERT_EQ(want.pixels.size(), static_cast<std::size_t>(want.width * want.height));
      // Differing pixels are counted, so a bad frame gives one failure instead of one for each
      // pixel.
      int wrong = 0;
      for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
          if (got.GetPixelColor(x, y) != want.pixels[static_cast<std::size_t>(y * want.width + x)]) ++wrong;
      EXPECT_EQ(wrong, 0);
    }
  }
}

namespace {

struct GifForm {
  ScriptedForm host{true, 200, 120};
  std::unique_ptr<CGifCtrl> gif;

  explicit GifForm(const char* file) {
    gif = std::make_unique<CGifCtrl>();
    gif->SetName("Gif1");
    gif->SetFormCtrl(&host.form);
    // The raw string ends with the attribute's opening quote and the file name goes in unescaped,
    // so it must not contain a quote or markup.
    gif->LoadFastXML((std::string(R"(<Gif Left="0" Top="0" Width="60" Height="40" BackColor="#0000ff" ImageFile=")") +
                      file + "\" />")
                         .c_str());
    EXPECT_TRUE(host.form.Place(gif.get()));
  }
  // The control is taken off the form before it is destroyed, while the host still exists.
  ~GifForm() {
    host.form.RemoveControl(gif.get());
    gif.reset();
  }
  // Invalidate and UpdateWindow force a repaint before the capture. A failed capture gives
  // 0xFFFFFFFF, which no RGB() value equals, as their top byte is zero.
  COLORREF PixelAt(int x, int y) {
    gif->Invalidate(FALSE);
    ::UpdateWindow(gif->GetSafeHwnd());
    auto picture = orvex::display::Capture(gif->GetSafeHwnd(), true);
    return picture ? picture->GetPixel(x, y) : 0xFFFFFFFF;
  }
};

}  // namespace

TEST(GifCtrl, ShowsTheFirstFramePlaysStopsAndGoesOnFromTheFrameShown) {
  // The image folder must be set and filled before the control loads its file.
  Oracle();
  GifForm form("frames.gif");
  CGifCtrl& gif = *form.gif;
  ASSERT_EQ(gif.GetImage().GetFrameCount(), 3) << "a name set before the window loads with it";
  EXPECT_EQ(form.PixelAt(12, 10), RGB(255, 0, 0)) << "the first frame's square";
  EXPECT_EQ(form.PixelAt(55, 35), RGB(0, 0, 255)) << "the background outside the frame";

  // The second Play reaches a control that is already playing.
  ASSERT_TRUE(form.host.RunScript("Gif1.Play()\nGif1.Play()\n"));
  ASSERT_TRUE(gif.IsRunning());
  ASSERT_TRUE(orvex::display::PumpUntil([&] { return gif.GetCurrentFrame() == 2; }, 3000));
  ASSERT_TRUE(form.host.RunScript("Gif1.Stop()\n"));
  EXPECT_FALSE(gif.IsRunning());
  // Read after Stop, since the playing thread may have moved on from frame 2 in the meantime; the
  // colour expected below depends on it.
  const int stopped = gif.GetCurrentFrame();
  EXPECT_EQ(form.PixelAt(30, 20), stopped == 2 ? RGB(0, 0, 255) : RGB(0, 255, 0));

  // Play goes on from the frame shown: the next frame after it comes next.
  ASSERT_TRUE(form.host.RunScript("Gif1.Play()\n"));
  ASSERT_TRUE(orvex::display::PumpUntil([&] { return gif.GetCurrentFrame() != stopped; }, 3000));
  // The count wraps: stopped at 2, the next is (2 + 1) % 3 = 0.
  EXPECT_EQ(gif.GetCurrentFrame(), (stopped + 1) % 3);
  ASSERT_TRUE(form.host.RunScript("Gif1.Rewind()\nGif1.Stop()\n"));
}

TEST(GifCtrl, OneFrameMissingFilesAndNamesOutsideTheImageFolderShowNoAnimation) {
  Oracle();
  {
    GifForm form("plain.gif");
    EXPECT_EQ(form.gif->GetImage().GetFrameCount(), 1);
    form.gif->Play();
    EXPECT_FALSE(form.gif->IsRunning()) << "one frame: nothing to play";
  }
  for (const char* name : {"missing.gif", "../plain.gif", ""}) {
    GifForm form(name);
    EXPECT_EQ(form.gif->GetImage().GetFrameCount(), 0) << name;
    // Blue is the BackColor given in GifForm, so only the background is painted.
    EXPECT_EQ(form.PixelAt(5, 5), RGB(0, 0, 255)) << name;
  }
  // A new file replaces the frames and starts at its first.
  GifForm form("frames.gif");
  // Here the name changes on a control already placed on its form, unlike the names given in the
  // XML.
  SetProp(*form.gif, "ImageFile", "local-tables.gif");
  EXPECT_EQ(form.gif->GetImage().GetFrameCount(), 2);
  EXPECT_EQ(form.gif->GetCurrentFrame(), 0);
}
