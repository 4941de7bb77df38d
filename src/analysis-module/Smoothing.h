// Exponential smoothing y = a * y + k * x taken four bars at a time. Bar by bar, each value waits
// for the multiplication and addition of the one before, and the processor idles between them;
// here the four values of a block are written as a^j * y plus a part that depends on the inputs
// alone, so only one multiplication and addition per four bars wait on the previous block, and
// the rest runs alongside. The results differ from the bar-by-bar form only by rounding.
// T is double, or Pair for two averages smoothed side by side in one register (MACD's fast and
// slow lines, RSI's gain and loss).
#pragma once

#include "Lanes.h"

namespace quendle {

template <class T>
struct Smoothing {
  Smoothing(T keep, T take) : a(keep), k(take), a2(keep * keep), a3(a2 * keep), a4(a2 * a2) {}

  // One step: the new value of y for input x.
  template <class X>
  T Step(T y, X x) const {
    return k * x + a * y;
  }

  // Four steps for the inputs x[0], x[-1], x[-2], x[-3] (series run newest first, so the newer bar
  // lies at the lower position); writes the values to out[0], out[-1], ... and returns the last.
  template <class X>
  T Four(T y, const X* x, T* out) const {
    const T p0 = k * x[0];
    const T p1 = a * p0 + k * x[-1];
    const T p2 = a * p1 + k * x[-2];
    const T p3 = a * p2 + k * x[-3];
    out[0] = a * y + p0;
    out[-1] = a2 * y + p1;
    out[-2] = a3 * y + p2;
    return out[-3] = a4 * y + p3;
  }

  T a, k, a2, a3, a4;
};

}  // namespace quendle
