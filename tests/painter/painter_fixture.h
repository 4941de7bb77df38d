// A surface of a chosen size filled with one colour, a CDC drawing into it, and pixel readers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "DrawHelpers.h"
#include "platform/gdi.h"
#include "platform/surface.h"

using PixelSet = std::set<std::pair<int, int>>;

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(64, 48, RGB(255, 255, 255)); }

  void Reset(int width, int height, COLORREF fill);
  COLORREF Pixel(int x, int y) const { return m_surface->GetPixel(x, y); }
  PixelSet PixelsOf(COLORREF color) const;
  // Pixels whose colour differs between this surface and a copy taken earlier.
  PixelSet DiffersFrom(const std::unique_ptr<CSurface>& before) const;
  std::unique_ptr<CSurface> Copy() const;
  void Save(const char* name) const { m_surface->SavePng(name); }

  std::unique_ptr<CSurface> m_surface;
  CDC m_dc;
};

// The pixels of the outline of a rectangle, right and bottom excluded.
PixelSet Frame(int left, int top, int right, int bottom);

// Takes the line-by-line gradient path, whose colours are exact, for as long as it lives.
class WithoutGradientPrimitive {
 public:
  WithoutGradientPrimitive() : m_saved(CDrawHelpers::m_pfnFastGradientFill) {
    CDrawHelpers::m_pfnFastGradientFill = nullptr;
  }
  ~WithoutGradientPrimitive() { CDrawHelpers::m_pfnFastGradientFill = m_saved; }
  WithoutGradientPrimitive(const WithoutGradientPrimitive&) = delete;
  WithoutGradientPrimitive& operator=(const WithoutGradientPrimitive&) = delete;

 private:
  CDrawHelpers::PFN_GradientFill m_saved;
};
