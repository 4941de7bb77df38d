// Safe arrays of variants. The elements lie in one block, the first dimension varying fastest;
// the bounds are kept in declaration order. An array made for a running script counts against the
// script memory bound (platform/scriptmemory.h) until it is destroyed, as do its elements' block
// and what it grows by.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/oleauto.h"
#include "platform/scriptmemory.h"

namespace {

// Caps the elements over all dimensions together. CountOf also leans on it: a running total of at
// most 2^26 times a 32-bit count stays below 2^58, so its 64-bit product cannot overflow.
constexpr ULONG kMaxElements = 64u * 1024u * 1024u;  // 1.5 GB of variants: beyond, refuse

// The struct already holds one bound, so three dimensions add room for two more. cLocks and pvData
// are not set here: they rely on the block coming back zeroed.
SAFEARRAY* Allocate(UINT dims) {
  const std::size_t size = sizeof(SAFEARRAY) + (dims ? dims - 1 : 0) * sizeof(SAFEARRAYBOUND);
  auto* array = static_cast<SAFEARRAY*>(orvex::AllocScriptBlock(orvex::CountingScriptShare(), size, true));
  if (!array) return nullptr;
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = FADF_VARIANT;
  array->cbElements = sizeof(VARIANT);
  return array;
}

// Multiplies the dimension sizes, checking after each one: 3 by 4 gives 12. On false, count is
// left as it was. A dimension of zero elements makes the total 0, which is a valid count.
bool CountOf(UINT dims, const SAFEARRAYBOUND* bounds, ULONG& count) {
  unsigned long long total = 1;
  for (UINT d = 0; d < dims; ++d) {
    total *= bounds[d].cElements;
    if (total > kMaxElements) return false;
  }
  count = static_cast<ULONG>(total);
  return true;
}

VARIANT* Elements(SAFEARRAY* array) { return static_cast<VARIANT*>(array->pvData); }

}  // namespace

// Returns null for bad arguments as well as for lack of memory. An array with no elements is valid
// and keeps pvData null, so code that reaches into the block must go by the count or test the
// pointer first.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds) {
  if (type != VT_VARIANT || dims == 0 || dims > 60 || !bounds) return nullptr;
  ULONG count = 0;
  if (!CountOf(dims, bounds, count)) return nullptr;
  SAFEARRAY* array = Allocate(dims);
  if (!array) return nullptr;
  std::memcpy(array->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  if (count) {
    // All-zero bytes are empty variants.
    array->pvData = orvex::AllocScriptBlock(orvex::CountingScriptShare(), count * sizeof(VARIANT), true);
    if (!array->pvData) {
      orvex::FreeScriptBlock(array);
      return nullptr;
    }
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) {
  SAFEARRAYBOUND bound{count, lowerBound};
  return SafeArrayCreate(type, 1, &bound);
}

ULONG SafeArrayCount(SAFEARRAY* array) {
  ULONG count = 0;
  return array && CountOf(array->cDims, array->rgsabound, count) ? count : 0;
}

// A locked array is refused before anything is released, so it stays whole and the caller still
// owns it. Elements are cleared before their block goes, since they may own strings, objects or
// further arrays.
HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks) return DISP_E_ARRAYISLOCKED;
  const ULONG count = SafeArrayCount(array);
  for (ULONG i = 0; i < count; ++i) VariantClear(&Elements(array)[i]);
  orvex::FreeScriptBlock(array->pvData);
  orvex::FreeScriptBlock(array);
  return S_OK;
}

// Copies element by element through VariantCopy, which comes back here for an element that is
// itself an array. The new elements start out empty, so a failure halfway can destroy the partial
// copy like any other array.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!source || !copy) return E_INVALIDARG;
  *copy = SafeArrayCreate(VT_VARIANT, source->cDims, source->rgsabound);
  if (!*copy) return E_OUTOFMEMORY;
  const ULONG count = SafeArrayCount(source);
  for (ULONG i = 0; i < count; ++i) {
    HRESULT hr = VariantCopy(&Elements(*copy)[i], &Elements(source)[i]);
    if (FAILED(hr)) {
      SafeArrayDestroy(*copy);
      *copy = nullptr;
      return hr;
    }
  }
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[dim - 1].lLbound;
  return S_OK;
}

// Worked out in 64 bits because the count is unsigned and the lower bound signed. An empty
// dimension ends one below its start: lower bound 0 with no elements gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
  *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + static_cast<long long>(b.cElements) - 1);
  return S_OK;
}

// With bounds of 3 and 4 elements from 0, indices (2, 1) give 2 + 1 * 3 = 5. The pointer leads
// into the array's block, so it must not be kept across SafeArrayRedim or SafeArrayDestroy.
VARIANT* SafeArrayElement(SAFEARRAY* array, const LONG* indices) {
  if (!array || !indices || !array->pvData) return nullptr;
  unsigned long long offset = 0;
  unsigned long long stride = 1;
  for (UINT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& b = array->rgsabound[d];
    const long long at = static_cast<long long>(indices[d]) - b.lLbound;
    if (at < 0 || at >= static_cast<long long>(b.cElements)) return nullptr;
    offset += static_cast<unsigned long long>(at) * stride;
    stride *= b.cElements;
  }
  return &Elements(array)[offset];
}

HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* lastBound) {
  if (!array || !lastBound || array->cDims == 0) return E_INVALIDARG;
  if (array->cLocks) return DISP_E_ARRAYISLOCKED;
  const ULONG oldCount = SafeArrayCount(array);
  // A reference into the array itself, so CountOf sees the new size; saved puts the old bound back
  // if the resize fails.
  SAFEARRAYBOUND& last = array->rgsabound[array->cDims - 1];
  const SAFEARRAYBOUND saved = last;
  last.cElements = lastBound->cElements;
  ULONG newCount = 0;
  if (!CountOf(array->cDims, array->rgsabound, newCount)) {
    last = saved;
    return E_OUTOFMEMORY;
  }
  // The last dimension varies slowest, so its elements sit at the end of the block.
  for (ULONG i = newCount; i < oldCount; ++i) VariantClear(&Elements(array)[i]);
  // Because the kept elements are a prefix of the block, resizing needs no reshuffling: going from
  // 3 by 4 to 3 by 2 clears elements 6 to 11 and leaves 0 to 5 at their offsets.
  if (newCount == 0) {
    orvex::FreeScriptBlock(array->pvData);
    array->pvData = nullptr;
  } else if (newCount != oldCount) {
    void* grown = orvex::ReallocScriptBlock(orvex::CountingScriptShare(), array->pvData, newCount * sizeof(VARIANT));
    if (!grown) {
      last = saved;
      return E_OUTOFMEMORY;
    }
    array->pvData = grown;
    if (newCount > oldCount) std::memset(Elements(array) + oldCount, 0, (newCount - oldCount) * sizeof(VARIANT));
  }
  // The lower bound changes last, once nothing can fail, and moves no element.
  last.lLbound = lastBound->lLbound;
  return S_OK;
}

// Locks nest: each needs its own SafeArrayUnlock before the array can be resized or destroyed.
HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array || array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}
