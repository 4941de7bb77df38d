// Image lists: the magenta key and mask bitmaps leave pixels out when drawn, backgrounds and
// blends, adding, removing and replacing images, strips loaded from files and the resource path,
// stale handles, and the drag image over a window.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commonctl_fixture.h"
#include "platform/dialogtemplate.h"

using namespace cctest;

namespace {

// Canvas paints kGreen behind each drawing, so reading kGreen back means that no image pixel
// landed there. The test images use the other colours, except where an image is replaced by a
// green one.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// A 32-bit bitmap filled per pixel by `colour(x, y)`.
template <class Colour>
HBITMAP Picture(int w, int h, Colour colour) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, y);
      // A COLORREF keeps red in its lowest byte, while a 32-bit bitmap pixel keeps blue there, so
      // the two are swapped: kRed, 0x0000FF, is stored as 0xFF0000.
      px[static_cast<size_t>(y) * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  // CreateBitmap copies the pixels, so the vector may go out of scope. The caller owns the
  // returned bitmap and must delete it.
  return ::CreateBitmap(w, h, 1, 32, px.data());
}

// Two 8x8 images: red with a magenta 4x4 corner, and blue.
HBITMAP TwoImages() {
  return Picture(16, 8, [](int x, int y) { return x >= 8 ? kBlue : (x < 4 && y < 4) ? kMagenta : kRed; });
}

// Draws image `index` onto green and reads pixel (x, y).
class Canvas {
 public:
  Canvas() {
    m_dc = ::CreateCompatibleDC(nullptr);
    // At 16x16 the canvas is larger than an 8x8 image, which lets the tests read pixels beyond the
    // image's edge.
    m_bitmap = ::CreateBitmap(16, 16, 1, 32, nullptr);
    // The earlier bitmap is kept so that the destructor can select it back first; a bitmap cannot
    // be deleted while a device context still holds it.
    m_old = ::SelectObject(m_dc, m_bitmap);
  }
  ~Canvas() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  void Fill() {
    RECT all{0, 0, 16, 16};
    HBRUSH green = ::CreateSolidBrush(kGreen);
    ::FillRect(m_dc, &all, green);
    ::DeleteObject(green);
  }
  // The canvas is refilled before each drawing, so no pixel read afterwards can be left over from
  // an earlier one.
  BOOL Draw(HIMAGELIST list, int index, UINT style) {
    Fill();
    return ImageList_Draw(list, index, m_dc, 0, 0, style);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  HDC Dc() const { return m_dc; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// A 24-bit BMP file of a strip: `count` images of 4x4, image i in colour i, with a magenta corner.
void WriteStrip(const std::filesystem::path& file, int count) {
  static const COLORREF colours[] = {kRed, kBlue, kGreen};
  // BMP rows are padded to a multiple of four bytes. Three images give w = 12 and 36 bytes, which
  // needs no padding.
  int w = 4 * count, h = 4, stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  // The pixels follow the two headers directly, as a 24-bit bitmap needs no colour table.
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
  ih.biSize = sizeof(ih);
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
  out.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
  // A positive biHeight means the rows are stored bottom up, so the last row is written first and
  // row 0, which holds the magenta pixels, ends up at the top.
  for (int row = h - 1; row >= 0; --row) {
    std::vector<BYTE> line(static_cast<size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      // Only the top left pixel of each image is magenta. At x = 4, row 0 gives the key, while x =
      // 6, row 2 gives colours[1], blue.
      COLORREF c = (x % 4 == 0 && row == 0) ? kMagenta : colours[(x / 4) % 3];
      // The bytes of a 24-bit pixel are stored as blue, green, red.
      line[static_cast<size_t>(x) * 3] = GetBValue(c);
      line[static_cast<size_t>(x) * 3 + 1] = GetGValue(c);
      line[static_cast<size_t>(x) * 3 + 2] = GetRValue(c);
    }
    out.write(reinterpret_cast<const char*>(line.data()), stride);
  }
}

TEST(ImageList, TheMagentaKeyIsLeftOutWhenDrawn) {
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2);
  HBITMAP strip = TwoImages();
  // The result is the index of the first image added, not a count: the 16-pixel strip is cut into
  // two 8-pixel images, 0 and 1. The strip can be deleted at once because the list draws from its
  // own copy.
  EXPECT_EQ(ImageList_AddMasked(list, strip, kMagenta), 0);
  ::DeleteObject(strip);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(8, 8));
  Canvas canvas;
  ASSERT_TRUE(canvas.Draw(list, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(1, 1), kGreen) << "the magenta corner lets the background through";
  EXPECT_EQ(canvas.At(6, 6), kRed);
  EXPECT_EQ(canvas.At(9, 9), kGreen) << "nothing is drawn beyond the image";
  // Drawn normally the list's background colour fills the masked part; with none it stays clear.
  EXPECT_EQ(ImageList_SetBkColor(list, RGB(255, 255, 0)), CLR_NONE);
  canvas.Draw(list, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 0));
  ImageList_SetBkColor(list, CLR_NONE);
  canvas.Draw(list, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(1, 1), kGreen);
  // The selected look blends the highlight in.
  canvas.Draw(list, 0, ILD_TRANSPARENT | ILD_SELECTED);
  // The blended shade depends on the highlight colour, so the test asks only that red has changed.
  // The masked corner must stay untouched by the blend.
  EXPECT_NE(canvas.At(6, 6), kRed);
  EXPECT_EQ(canvas.At(1, 1), kGreen);
  ImageList_Destroy(list);
}

TEST(ImageList, AnImageBecomesAnIconTransparentWhereMasked) {
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2);
  HBITMAP strip = TwoImages();
  ImageList_AddMasked(list, strip, kMagenta);
  ::DeleteObject(strip);
  HICON red = ImageList_GetIcon(list, 0, ILD_NORMAL);
  HICON blue = ImageList_ExtractIcon(nullptr, list, 1);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  // Index 2 is one past the last image.
  EXPECT_EQ(ImageList_GetIcon(list, 2, ILD_NORMAL), nullptr);
  // The icons are copies: they outlive the list.
  ImageList_Destroy(list);
  Canvas canvas;
  canvas.Fill();
  // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, here 8x8.
  ASSERT_TRUE(::DrawIconEx(canvas.Dc(), 0, 0, red, 0, 0, 0, nullptr, DI_NORMAL));
  ASSERT_TRUE(::DrawIcon(canvas.Dc(), 8, 8, blue));
  EXPECT_EQ(canvas.At(1, 1), kGreen) << "the magenta corner is transparent";
  EXPECT_EQ(canvas.At(6, 6), kRed);
  EXPECT_EQ(canvas.At(9, 9), kBlue);
  // This point lies to the right of the red icon and above the blue one, which starts at 8,8.
  EXPECT_EQ(canvas.At(9, 1), kGreen) << "nothing is drawn beyond the icon";
  EXPECT_TRUE(::DestroyIcon(red));
  // A handle that is already destroyed must be refused, both here and when drawing.
  EXPECT_FALSE(::DestroyIcon(red));
  EXPECT_FALSE(::DrawIcon(canvas.Dc(), 0, 0, red));
  EXPECT_TRUE(::DestroyIcon(blue));
}

TEST(ImageList, ImagesAreAddedRemovedAndReplaced) {
  // The list starts with room for no images, so the four added below also make it grow.
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 0, 4);
  HBITMAP strip = TwoImages();
  // A mask bitmap: white leaves a pixel out.
  HBITMAP mask = Picture(16, 8, [](int x, int y) { return x == 7 && y == 7 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
  EXPECT_EQ(ImageList_Add(list, strip, mask), 0);
  // Two images are already present, so the new pair starts at index 2.
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  Canvas canvas;
  canvas.Draw(list, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(7, 7), kGreen);
  EXPECT_EQ(canvas.At(1, 1), kMagenta) << "without a key magenta is just a colour";
  EXPECT_TRUE(ImageList_Remove(list, 0));
  canvas.Draw(list, 0, ILD_TRANSPARENT);
  // Removing image 0 moves the later ones down by one, so the blue image is now at index 0.
  EXPECT_EQ(canvas.At(4, 4), kBlue);
  HBITMAP green = Picture(8, 8, [](int, int) { return kGreen; });
  EXPECT_TRUE(ImageList_Replace(list, 0, green, nullptr));
  canvas.Draw(list, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(4, 4), kGreen);
  // Three images are left, so indexes 9 and 5 are both out of range and must fail.
  EXPECT_FALSE(ImageList_Replace(list, 9, green, nullptr));
  EXPECT_FALSE(canvas.Draw(list, 5, ILD_NORMAL));
  // An index of -1 removes all the images but leaves the list itself usable.
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  // A destroyed list is refused everywhere.
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_Add(list, green, nullptr), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  ::DeleteObject(strip);
  ::DeleteObject(mask);
  ::DeleteObject(green);
}

TEST(ImageList, StripsLoadFromFilesAndTheResourcePath) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex_imagelist_test";
  std::filesystem::create_directories(dir);
  WriteStrip(dir / "4037.bmp", 3);
  // Only the image width of 4 is passed; the count of 3 comes from dividing the strip's 12 pixels
  // by it.
  HIMAGELIST fromFile = ImageList_LoadImage(nullptr, (dir / "4037.bmp").c_str(), 4, 1, kMagenta, IMAGE_BITMAP,
                                            LR_LOADFROMFILE);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(ImageList_GetImageCount(fromFile), 3);
  Canvas canvas;
  canvas.Draw(fromFile, 1, ILD_TRANSPARENT);
  // Image 1 begins at x = 4 in the strip, where WriteStrip put a magenta pixel, so its corner
  // shows the background.
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  EXPECT_EQ(canvas.At(2, 2), kBlue);
  ImageList_Destroy(fromFile);
  orvex::res::AddFolder(dir.string().c_str());
  CImageList list;
  // With the folder registered, resource number 4037 is found as 4037.bmp. Number 4999 has no file
  // there, so the Create further down must fail.
  ASSERT_TRUE(list.Create(4037u, 4, 1, kMagenta));
  EXPECT_EQ(list.GetImageCount(), 3);
  // Looking the handle up must give back this very object, not a second wrapper around it.
  EXPECT_EQ(CImageList::FromHandle(list.GetSafeHandle()), &list);
  CImageList missing;
  EXPECT_FALSE(missing.Create(4999u, 4, 1, kMagenta));
  std::filesystem::remove_all(dir);
}

class DragImage : public CommonTest {};

TEST_F(DragImage, FollowsTheMouseAndLeavesNoTrace) {
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP strip = TwoImages();
  ImageList_AddMasked(list, strip, kMagenta);
  ::DeleteObject(strip);
  ::UpdateWindow(m_host);
  // Sampled before the drag starts, this is the colour both test points must return to once the
  // image has left them.
  COLORREF face = PixelAt(m_host, 100, 100);
  // Image 1 is the blue one and its hotspot is 2,2. Entering at 50,50 therefore puts its top left
  // corner at 48,48, and the pixel under the mouse is the image's own 2,2.
  ASSERT_TRUE(ImageList_BeginDrag(list, 1, 2, 2));
  ASSERT_TRUE(ImageList_DragEnter(m_host, 50, 50));
  EXPECT_EQ(PixelAt(m_host, 50, 50), kBlue);
  EXPECT_TRUE(ImageList_DragMove(100, 100));
  EXPECT_EQ(PixelAt(m_host, 50, 50), face);
  EXPECT_EQ(PixelAt(m_host, 100, 100), kBlue);
  // Hiding restores the window without ending the drag, so showing the image again needs no new
  // position.
  EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_EQ(PixelAt(m_host, 100, 100), face);
  EXPECT_TRUE(ImageList_DragShowNolock(TRUE));
  POINT at{}, hotspot{};
  EXPECT_TRUE(ImageList_GetDragImage(&at, &hotspot));
  // The position is that of the last move, and the hotspot is the one given to
  // ImageList_BeginDrag.
  EXPECT_EQ(std::make_pair(at.x, hotspot.x), std::make_pair(100, 2));
  EXPECT_TRUE(ImageList_DragLeave(m_host));
  EXPECT_EQ(PixelAt(m_host, 100, 100), face);
  ImageList_EndDrag();
  // Once the drag has ended there is no drag image left to return.
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  ImageList_Destroy(list);
}

}  // namespace
