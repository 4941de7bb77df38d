// CWallTabClientWnd: the MDI client behind the screens, painted with its usual fill and the
// wall picture of the colour theme centred on it (at the top or left edge when the picture is
// larger than the client).
#pragma once

#include "BitmapRes.h"
#include "platform/wnd.h"

class CWallTabClientWnd : public CWnd {
  DECLARE_DYNAMIC(CWallTabClientWnd)

 public:
  // Takes the picture file; a missing or unreadable one leaves no wall, and says nothing.
  // Names differing only in case are the same picture, as on the installation's own system.
  void LoadWall(const char* path);
  const CBitmapRes& GetWall() const { return m_wall; }
  // Where the picture's top-left corner goes in a client of this size.
  CPoint WallOrigin(CSize client) const;

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  CBitmapRes m_wall;
};
