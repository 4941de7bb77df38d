#include <gtest/gtest.h>

#include "Brushwright.h"
#include "platform/dynlib.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

// The forms library finds the painter by its configured file name and binds the entry points by name.
TEST(BrushwrightLibrary, EntryPointsAreBoundByName) {
  HMODULE library = LoadLibrary("Brushwright.dll");
  ASSERT_NE(library, nullptr) << orvex::GetLibraryErrorText();
  auto create = reinterpret_cast<PFN_CreateBrushwright>(GetProcAddress(library, "CreateBrushwright"));
  auto destroy = reinterpret_cast<PFN_DestroyBrushwright>(GetProcAddress(library, "DestroyBrushwright"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(destroy, nullptr);

  IBrushwright* painter = create();
  ASSERT_NE(painter, nullptr);
  CSurface surface(20, 10);
  CDC dc;
  dc.Attach(CreateSurfaceDC(&surface, POINT{0, 0}, nullptr));
  CRect rect(0, 0, 20, 10);
  painter->DrawButton(&dc, rect, RGB(200, 200, 200), RGB(0, 0, 0), RGB(255, 0, 0), BWS_PRESSED);
  EXPECT_EQ(surface.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(surface.GetPixel(0, 5), RGB(0, 0, 0));
  destroy(painter);
  destroy(nullptr);
  FreeLibrary(library);
}

}  // namespace
