// The recorder behind CRecordingDC: drawing functions report each primitive to the DC's list,
// when it has one.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "dcobj.h"

namespace gdi {

void Record(DcObj& dc, const char* op, const std::vector<int>& coords, UINT flags = 0, std::string_view text = {});
inline void Record(DcObj& dc, const char* op, std::initializer_list<int> coords, UINT flags = 0,
                   std::string_view text = {}) {
  if (dc.m_pRecords) Record(dc, op, std::vector<int>(coords), flags, text);
}
// x y pairs of a point list.
std::vector<int> Coords(const POINT* points, int count);

}  // namespace gdi
