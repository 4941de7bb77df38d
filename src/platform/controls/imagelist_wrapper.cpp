/*
 * Ties image list handles to CImageList objects through two maps, both kept per thread. Attach
 * enters an object in the permanent map and removes a temporary wrapper for the same handle;
 * Detach takes the object out again. FromHandle asks the permanent map first and makes a temporary
 * wrapper only if that finds nothing. The Create overloads build a list and pass it to Attach,
 * which turns a null handle into FALSE.
 */
#include <memory>
#include <unordered_map>

#include "platform/imagelist.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {
// Objects attached to a list, and the temporary wrappers FromHandle made for lists without one.
std::unordered_map<HIMAGELIST, CImageList*>& Permanent() {
  thread_local std::unordered_map<HIMAGELIST, CImageList*> map;
  return map;
}
// A temporary wrapper never owns its list: it lets go before it is deleted.
struct LetGo {
  void operator()(CImageList* wrapper) const {
    wrapper->m_hImageList = nullptr;
    delete wrapper;
  }
};
using TempWrapper = std::unique_ptr<CImageList, LetGo>;
std::unordered_map<HIMAGELIST, TempWrapper>& Temporary() {
  thread_local std::unordered_map<HIMAGELIST, TempWrapper> map;
  return map;
}
void DropTemporary(HIMAGELIST list) {
  Temporary().erase(list);
}
}  // namespace

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId), cx, grow, mask));
}

BOOL CImageList::Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadBitmap(nullptr, bitmapName, cx, grow, mask));
}

BOOL CImageList::Create(CImageList* source) {
  return source ? Attach(ImageList_Duplicate(source->m_hImageList)) : FALSE;
}

BOOL CImageList::DeleteImageList() {
  // Detach clears the member and the map entry first, so neither refers to the list once it is
  // destroyed.
  HIMAGELIST list = Detach();
  if (!list) return FALSE;
  DropTemporary(list);
  return ImageList_Destroy(list);
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list || m_hImageList) return FALSE;
  m_hImageList = list;
  // Deletes the wrapper that FromHandle may have given out for this list; pointers to it end here.
  DropTemporary(list);
  Permanent()[list] = this;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  if (list) Permanent().erase(list);
  m_hImageList = nullptr;
  return list;
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST list) {
  auto it = Permanent().find(list);
  return it == Permanent().end() ? nullptr : it->second;
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  if (CImageList* attached = FromHandlePermanent(list)) return attached;
  // Inserts an empty slot on first use, so later calls return the same wrapper.
  TempWrapper& temp = Temporary()[list];
  if (!temp) {
    temp.reset(new CImageList);
    temp->m_hImageList = list;
  }
  return temp.get();
}

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) {
  return dc ? ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), pt.x, pt.y, style) : FALSE;
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF background, COLORREF foreground,
                        UINT style) {
  return dc ? ImageList_DrawEx(m_hImageList, index, dc->GetSafeHdc(), pt.x, pt.y, size.cx, size.cy, background,
                               foreground, style)
            : FALSE;
}

// Gives null when no drag is running.
CImageList* CImageList::GetDragImage(LPPOINT pt, LPPOINT hotspot) {
  return FromHandle(ImageList_GetDragImage(pt, hotspot));
}
