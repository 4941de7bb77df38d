// Two doubles in one register, written with the compilers' vector extension so that the arithmetic
// reads as on doubles: two averages smoothed side by side take the time of one, and two
// neighbouring positions of a result take one store (a result of a million bars is bound by its
// stores more than by its arithmetic).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quendle {

using Pair = double __attribute__((vector_size(16)));

inline double Sqrt(double v) { return std::sqrt(v); }
inline double AtLeastZero(double v) { return std::max(v, 0.0); }

#if defined(__SSE2__)
inline Pair Sqrt(Pair v) { return _mm_sqrt_pd(v); }
// As std::max(v, 0.0) lane by lane: maxpd gives its second operand for a NaN, as std::max does.
inline Pair AtLeastZero(Pair v) { return _mm_max_pd(_mm_setzero_pd(), v); }
#else
inline Pair Sqrt(Pair v) { return Pair{std::sqrt(v[0]), std::sqrt(v[1])}; }
inline Pair AtLeastZero(Pair v) { return Pair{std::max(v[0], 0.0), std::max(v[1], 0.0)}; }
#endif

// Lane by lane comparisons give all bits set where they hold, none where not (a NaN holds none).
using Mask = decltype(Pair{} < Pair{});

// 1.0 in the lanes where both comparisons hold, else 0.0.
inline Pair OneWhereBoth(Mask a, Mask b) { return (Pair)(a & b & (Mask)(Pair{1.0, 1.0})); }

// v in the lanes where the mask holds, else 0.0.
inline Pair KeepWhere(Mask m, Pair v) { return (Pair)(m & (Mask)v); }

// at[0] = lane 0, at[1] = lane 1, in one store.
inline void StoreTwo(double* at, Pair v) { std::memcpy(at, &v, sizeof v); }

}  // namespace quendle
