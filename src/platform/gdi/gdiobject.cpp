#include "platform/gdiobject.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/dc.h"
#include "tempmaps.h"

namespace {

// Wrappers that own their handle (permanent) and wrappers FromHandle made (temporary).
struct ObjectMaps {
  std::mutex mutex;
  std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

ObjectMaps& Maps() {
  static auto* maps = new ObjectMaps();  // lives as long as the process
  return *maps;
}

std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ handle) {
  switch (::GetObjectType(handle)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
  }
}

}  // namespace

namespace gdi {

void ForgetTempObject(HGDIOBJ obj) {
  std::unique_ptr<CGdiObject> wrapper;
  {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().temporary.find(obj);
    if (it == Maps().temporary.end()) return;
    wrapper = std::move(it->second);
    Maps().temporary.erase(it);
  }
  wrapper->m_hObject = nullptr;
}

}  // namespace gdi

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  if (!handle) return nullptr;
  ObjectMaps& maps = Maps();
  std::lock_guard<std::mutex> lock(maps.mutex);
  auto perm = maps.permanent.find(handle);
  if (perm != maps.permanent.end()) return perm->second;
  auto& slot = maps.temporary[handle];
  if (!slot) {
    slot = MakeWrapper(handle);
    slot->m_hObject = handle;
  }
  return slot.get();
}

void CGdiObject::DeleteTempMap() {
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
  {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    temporary.swap(Maps().temporary);
  }
  for (auto& entry : temporary) entry.second->m_hObject = nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle) return FALSE;
  DeleteObject();
  m_hObject = handle;
  std::lock_guard<std::mutex> lock(Maps().mutex);
  Maps().permanent[handle] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (handle) {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().permanent.find(handle);
    if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  }
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSize;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
  if (!font) return FALSE;
  LOGFONT lf = *font;
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // lfHeight arrives in tenths of a point.
  lf.lfHeight = -static_cast<LONG>((static_cast<long long>(std::abs(lf.lfHeight)) * dpi + 360) / 720);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}
