// CTrendLineAndrewsPF (730): Andrew's pitchfork, placed with three clicks like the triangle. The
// median ray runs from point 0 through the midpoint of points 1 and 2 to the graph area's border;
// two rays of the same slope start at points 1 and 2.
#pragma once

#include <array>

#include "tools/TrendLineTriangle.h"

class CTrendLineAndrewsPF : public CTrendLineTriangle {
 public:
  CTrendLineAndrewsPF();
  ~CTrendLineAndrewsPF() override;

  using CTrendLineBase::HitTest;
  // Parts: 1 point 0, 4 point 1, 2 point 2, 3 a ray (the whole tool).
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;

  // A ray of the fork in pixels; `shown` is false for a ray that meets no border of the area.
  struct Ray {
    CPoint from, to;
    bool shown = false;
  };
  // The median ray and the rays from points 1 and 2; none while a point is missing.
  using Rays = std::array<Ray, 3>;
  bool GetRays(Rays& rays);
};
