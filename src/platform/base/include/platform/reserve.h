// Address space set aside ahead of use, for an array that grows in place: a range is reserved
// with no memory behind it, and the array commits the pages it reaches. Committed pages read as
// zero until written and take memory only once touched, so a range far larger than its array
// costs nothing but addresses, and the array never has to move to grow.
#pragma once

#include <cstddef>

namespace orvex {

// The unit of reserving and committing (the page size), in bytes.
std::size_t ReservePageSize();
// A range of `bytes` (a multiple of the page size) that nothing else is placed in and that may
// not be read or written yet; null when the system refuses it (address space or its count of
// ranges used up).
void* ReserveRange(std::size_t bytes);
// Makes [at, at + bytes) of a reserved range readable and writable; both page-aligned. False
// when the system refuses it (memory it would commit to is used up).
bool CommitRange(void* at, std::size_t bytes);
// Gives a reserved range back whole, its committed pages with it.
void ReleaseRange(void* at, std::size_t bytes);

}  // namespace orvex
