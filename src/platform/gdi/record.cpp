#include "record.h"

#include "platform/dcrecord.h"

namespace gdi {

void Record(DcObj& dc, const char* op, const std::vector<int>& coords, UINT flags, std::string_view text) {
  if (!dc.m_pRecords) return;
  GdiRecord record;
  record.op = op;
  record.coords = coords;
  record.penStyle = dc.st.pen->Style();
  record.penWidth = dc.st.pen->m_width;
  record.penColor = dc.PenColor();
  record.brushStyle = static_cast<int>(dc.st.brush->m_style);
  record.brushColor = dc.BrushColor();
  record.rop2 = dc.st.rop2;
  record.textColor = dc.st.textColor;
  record.bkColor = dc.st.bkColor;
  record.bkMode = dc.st.bkMode;
  record.flags = flags;
  record.textAlign = dc.st.textAlign;
  record.text = CString(text);
  dc.m_pRecords->push_back(std::move(record));
}

std::vector<int> Coords(const POINT* points, int count) {
  std::vector<int> out;
  for (int i = 0; points && i < count; ++i) {
    out.push_back(points[i].x);
    out.push_back(points[i].y);
  }
  return out;
}

}  // namespace gdi

CRecordingDC::CRecordingDC(int width, int height) {
  CreateCompatibleDC(nullptr);
  m_bitmap = std::make_unique<CBitmap>();
  m_bitmap->CreateCompatibleBitmap(this, width > 0 ? width : 1, height > 0 ? height : 1);
  m_oldBitmap = SelectObject(m_bitmap.get());
  FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  if (auto* dc = gdi::Lookup<gdi::DcObj>(m_hDC)) dc->m_pRecords = &m_records;
}

CRecordingDC::~CRecordingDC() {
  if (auto* dc = gdi::Lookup<gdi::DcObj>(m_hDC)) dc->m_pRecords = nullptr;
  if (m_oldBitmap) SelectObject(m_oldBitmap);
  DeleteDC();
}

std::vector<GdiRecord> CRecordingDC::Find(const char* op) const {
  std::vector<GdiRecord> out;
  for (const GdiRecord& record : m_records)
    if (record.op == op) out.push_back(record);
  return out;
}
