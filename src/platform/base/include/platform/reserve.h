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
// Gives a reserved range back whole, its committed pages with it (touching ahead in it stops).
void ReleaseRange(void* at, std::size_t bytes);

// Has a thread of its own make the first access to each page of [at, at + bytes) (committed and
// page-aligned), values unchanged. A page's first access waits for the system to supply it, a
// tenth of a millisecond and more on some machines; touched ahead, the caller's own first write
// there costs nothing. The caller leaves the range alone until Settle.
void TouchAhead(void* at, std::size_t bytes);
// Stops touching [at, at + bytes), waiting for a page in hand: the caller may use the range again.
void Settle(void* at, std::size_t bytes);

}  // namespace orvex
