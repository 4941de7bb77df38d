// RegistrationTable: one socket's reference-counted table of the real-time keys registered with
// the trading server, so that the server sees each key added once and deleted once however many
// windows ask for it, and so that the keys can be registered again after a reconnect. Entries are
// "number,key" (the record's number in decimal and its 22-byte key field as it came). The caller
// holds the socket's lock around every call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class RegistrationTable {
 public:
  static constexpr std::size_t kRecordSize = 25;
  static constexpr std::size_t kKeySize = 22;
  static constexpr int kReplayedNumbers = 20;  // numbers 0..19 are registered again after a reconnect

  // Filters a registration packet (header, frame, 25-byte records) in place against the table:
  // afterwards it holds only the records the server must see, or is empty when there are none.
  // The flag of the last record decides: "A" adds every record, anything else deletes. Status
  // texts for the channel manager are appended to `status`. With `holdReplayed` (a new
  // connection whose re-registration is still to come) records of numbers 0..19 only change the
  // table: the re-registration carries the table as it is then, and the server sees each key once.
  void Filter(std::vector<BYTE>& packet, std::vector<CString>& status, bool holdReplayed = false);

  // The add requests that register the table again: for each number 0..19 one request with its
  // keys, then one per number with its "*" keys; every key once, whole (blanks inside it kept).
  // Built from the last packet sent; none before.
  std::vector<std::vector<BYTE>> ReRegister(std::vector<CString>& status) const;

  int Count(const char* entry) const;
  std::size_t Size() const { return m_entries.size(); }

 private:
  struct Record {
    std::string entry;
    std::uint16_t number;
    std::string key;  // the 22-byte field
  };
  std::vector<BYTE> Rebuild(const std::vector<BYTE>& head, const std::vector<Record>& records, bool add,
                            std::vector<CString>* status) const;

  std::map<std::string, int> m_entries;
  std::vector<BYTE> m_template;
};
