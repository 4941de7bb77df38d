#include "platform/dc.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "tempmaps.h"

namespace {

struct DcMaps {
  std::mutex mutex;
  std::unordered_map<HDC, CDC*> permanent;
  std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
};

DcMaps& Maps() {
  static auto* maps = new DcMaps();  // lives as long as the process
  return *maps;
}

void SetHandles(CDC& dc, HDC hdc) {
  dc.m_hDC = dc.m_hAttribDC = hdc;
  dc.m_bPrinting = hdc && ::GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASPRINTER;
}

}  // namespace

namespace gdi {

void ForgetTempDC(HDC hdc) {
  std::unique_ptr<CDC> wrapper;
  {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().temporary.find(hdc);
    if (it == Maps().temporary.end()) return;
    wrapper = std::move(it->second);
    Maps().temporary.erase(it);
  }
  wrapper->m_hDC = wrapper->m_hAttribDC = nullptr;
}

}  // namespace gdi

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  DcMaps& maps = Maps();
  std::lock_guard<std::mutex> lock(maps.mutex);
  auto perm = maps.permanent.find(hdc);
  if (perm != maps.permanent.end()) return perm->second;
  auto& slot = maps.temporary[hdc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    SetHandles(*slot, hdc);
  }
  return slot.get();
}

void CDC::DeleteTempMap() {
  std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
  {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    temporary.swap(Maps().temporary);
  }
  for (auto& entry : temporary) entry.second->m_hDC = entry.second->m_hAttribDC = nullptr;
}

BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  DeleteDC();
  SetHandles(*this, hdc);
  std::lock_guard<std::mutex> lock(Maps().mutex);
  Maps().permanent[hdc] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hdc = m_hDC;
  if (hdc) {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().permanent.find(hdc);
    if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  }
  SetHandles(*this, nullptr);
  return hdc;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// Like MFC, this leaves the colour as the DC's background colour.
void CDC::FillSolidRect(const RECT* rc, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, color);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

int CDC::GetTextFace(CString& face) const {
  char buffer[LF_FACESIZE] = {};
  int n = ::GetTextFace(m_hAttribDC, LF_FACESIZE, buffer);
  face = buffer;
  return n;
}

int CDC::StartDoc(LPCSTR docName) {
  DOCINFO info{sizeof(DOCINFO), docName, nullptr, nullptr, 0};
  return ::StartDoc(m_hDC, &info);
}
