// CRecordingDC: a memory DC that also keeps a list of every primitive drawn on it, with the
// logical coordinates it was given, the pen, brush, raster operation and colours in force and the
// text drawn. Tests assert the geometry of a drawing on the list (integer coordinates, pens, XOR
// lines) and its looks on the pixels of the same DC.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/dc.h"

struct GdiRecord {
  // "Line" (x1 y1 x2 y2), "Polyline", "PolyPolyline", "Polygon", "PolyPolygon" (x y pairs),
  // "Rectangle", "RoundRect", "Ellipse", "Arc", "Pie", "Chord", "FillRect", "FrameRect",
  // "InvertRect", "FocusRect", "Edge" (the rectangle first), "PatBlt" (x y w h), "Pixel" (x y),
  // "Text" (x y), "ExtText" (x y, then the rectangle when given), "DrawText" (the rectangle),
  // "Blt" (x y w h of the destination).
  CString op;
  std::vector<int> coords;
  int penStyle = 0;
  int penWidth = 0;
  COLORREF penColor = 0;
  int brushStyle = 0;
  COLORREF brushColor = 0;
  int rop2 = 0;
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;  // OPAQUE: a text's box is filled with bkColor
  UINT flags = 0;  // ExtTextOut options, DrawText format, raster operation of a blit, edge kind
  UINT textAlign = 0;  // the text alignment in force (TA_ flags), for "Text" and "ExtText"
  CString text;
};

class CRecordingDC : public CDC {
 public:
  // A white width x height bitmap to draw on.
  CRecordingDC(int width, int height);
  ~CRecordingDC() override;

  const std::vector<GdiRecord>& GetRecords() const { return m_records; }
  // The records of one kind, in drawing order.
  std::vector<GdiRecord> Find(const char* op) const;
  void ClearRecords() { m_records.clear(); }
  // The bitmap drawn on.
  CBitmap* GetBitmap() const { return m_bitmap.get(); }

 private:
  std::unique_ptr<CBitmap> m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  std::vector<GdiRecord> m_records;
};
