#include "WallTabClientWnd.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/filefind.h"

IMPLEMENT_DYNAMIC(CWallTabClientWnd, CWnd)

void CWallTabClientWnd::LoadWall(const char* path) {
  if (!m_wall.Load(path)) {
    // The folder search matches names without regard to case.
    CFileFind finder;
    if (finder.FindFile(path)) {
      finder.FindNextFile();
      if (!finder.IsDirectory()) m_wall.Load(finder.GetFilePath());
    }
  }
  if (m_hWnd) Invalidate();
}

CPoint CWallTabClientWnd::WallOrigin(CSize client) const {
  return CPoint(std::max(0, (client.cx - m_wall.GetWidth()) / 2), std::max(0, (client.cy - m_wall.GetHeight()) / 2));
}

BOOL CWallTabClientWnd::OnEraseBkgnd(CDC* dc) {
  const BOOL erased = CWnd::OnEraseBkgnd(dc);
  if (!dc || m_wall.IsEmpty()) return erased;
  CRect client;
  GetClientRect(&client);
  m_wall.Draw(dc, WallOrigin(client.Size()));
  return TRUE;
}

// The picture stays centred: all of the client is painted again, not only what the size uncovered.
void CWallTabClientWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (!m_wall.IsEmpty()) Invalidate();
}
