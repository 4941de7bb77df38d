#include <cstdio>
#include <cstdlib>

#include "platform/array.h"

namespace orvex {

void ContainerIndexFault(const char* container, INT_PTR index, INT_PTR size) {
  std::fprintf(stderr, "%s: index %lld outside 0..%lld\n", container, static_cast<long long>(index),
               static_cast<long long>(size) - 1);
  std::abort();
}

}  // namespace orvex
