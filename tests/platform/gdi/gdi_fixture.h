// A white 64x48 surface with a DC on it, and helpers to read its pixels back as sets.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/gdi.h"
#include "platform/surface.h"

using PixelSet = std::set<std::pair<int, int>>;

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(64, 48); }
  void TearDown() override { DeleteDC(m_hdc); }

  virtual void Reset(int width, int height);
  // Pixels whose colour is `color`.
  PixelSet PixelsOf(COLORREF color) const;
  // Pixels that are not white.
  PixelSet Ink() const;
  RECT InkBox() const;  // empty when there is no ink
  std::string Snapshot() const;
  // Writes the surface next to the test binary for a look by eye.
  void Save(const char* name) const;

  std::unique_ptr<CSurface> m_surface;
  HDC m_hdc = nullptr;
};

PixelSet Span(int x0, int y0, int x1, int y1);  // rectangle of pixels, right and bottom excluded
