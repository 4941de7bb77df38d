/*
 * Counts how often each number and key pair is registered, so that only the first add and the last
 * removal of a pair go on to the server. Filter updates the counts, has Rebuild write a packet
 * from the records that remain, and keeps that packet as a template. ReRegister turns the table
 * back into add packets under the template's head, so it gives nothing until Filter has kept one.
 * No lock is taken here; OrvexSocket makes its calls under its own.
 */
#include "Wendrake/RegistrationTable.h"

#include <algorithm>

#include "Quillon/Log.h"
#include "Wendrake/Frame.h"

using namespace wendrake;

namespace {

std::string EntryText(std::uint16_t number, const std::string& key) { return std::to_string(number) + "," + key; }

std::string Trimmed(const std::string& key) {
  const std::size_t end = key.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : key.substr(0, end + 1);
}

}  // namespace

int RegistrationTable::Count(const char* entry) const {
  const auto it = m_entries.find(entry);
  return it == m_entries.end() ? 0 : it->second;
}

void RegistrationTable::Filter(std::vector<BYTE>& packet, std::vector<CString>& status, bool holdReplayed) {
  if (packet.size() < kPacketPayloadStart) {
    ORVEX_LOG(CLog::Warning, "registration of %d bytes has no frame: dropped", static_cast<int>(packet.size()));
    packet.clear();
    return;
  }
  const std::size_t count = (packet.size() - kPacketPayloadStart) / kRecordSize;
  if ((packet.size() - kPacketPayloadStart) % kRecordSize)
    ORVEX_LOG(CLog::Warning, "registration ends in %d bytes of a record: ignored",
              static_cast<int>((packet.size() - kPacketPayloadStart) % kRecordSize));
  if (!count) {
    packet.clear();
    return;
  }
  const BYTE* records = packet.data() + kPacketPayloadStart;
  // The last record's letter decides for the whole packet; anything but 'A' makes it a removal.
  const bool add = records[(count - 1) * kRecordSize] == 'A';

  std::vector<Record> kept;
  // Walked from the end, so of equal adds in one packet the last is the one kept; the reverse
  // below restores the packet's order.
  for (std::size_t i = count; i-- > 0;) {
    const BYTE* r = records + i * kRecordSize;
    Record record;
    // The key keeps its full width, trailing blanks included, and is part of the entry, so padding
    // counts in the comparison.
    record.key.assign(reinterpret_cast<const char*>(r + 1), kKeySize);
    record.number = ReadBE16(r + 1 + kKeySize);
    record.entry = EntryText(record.number, record.key);
    const auto it = m_entries.find(record.entry);
    if (add) {
      ORVEX_LOG(CLog::Info, "AddReal>%s", record.entry.c_str());
      // Two adds and two removals of one pair: the first add is sent (count 1), the second only
      // counted (2), the first removal only lowers it to 1, and the second erases the entry and is
      // sent.
      if (it != m_entries.end()) {
        ++it->second;
        status.push_back(CString(record.entry + " Already Reg"));
        continue;
      }
      m_entries.emplace(record.entry, 1);
    } else {
      if (it == m_entries.end()) continue;
      if (it->second > 1) {
        --it->second;
        status.push_back(CString(record.entry + " Used other program"));
        continue;
      }
      m_entries.erase(it);
    }
    // The count is already changed at this point, so ReRegister will include a held add and leave
    // out a held removal.
    if (holdReplayed && record.number < kReplayedNumbers) {
      ORVEX_LOG(CLog::Info, "%s>%s left to the re-registration", add ? "AddReal" : "DelReal", record.entry.c_str());
      continue;
    }
    kept.push_back(std::move(record));
  }
  if (kept.empty()) {
    packet.clear();
    return;
  }
  std::reverse(kept.begin(), kept.end());
  packet = Rebuild(packet, kept, add, &status);
  m_template = packet;
}

std::vector<BYTE> RegistrationTable::Rebuild(const std::vector<BYTE>& head, const std::vector<Record>& records,
                                             bool add, std::vector<CString>* status) const {
  // Only the head is copied, so a template that was a removal serves for adds too. The head must
  // hold at least kPacketPayloadStart bytes; both callers check that.
  std::vector<BYTE> packet(head.begin(), head.begin() + kPacketPayloadStart);
  for (const Record& record : records) {
    packet.push_back(add ? 'A' : 'D');
    packet.insert(packet.end(), record.key.begin(), record.key.end());
    BYTE number[2];
    WriteBE16(number, record.number);
    packet.insert(packet.end(), number, number + 2);
    CString line;
    line.Format(add ? "Add (%u) : %s" : "Del (%u) : %s", record.number, record.key.c_str());
    ORVEX_LOG(CLog::Info, "%s", static_cast<const char*>(line));
    if (status) status->push_back(line);
  }
  // The length field counts what follows its own four bytes, so it can be written only once the
  // records are in.
  WriteBE32(packet.data() + kPacketFrameStart, static_cast<std::uint32_t>(packet.size() - kPacketFrameStart - 4));
  return packet;
}

std::vector<std::vector<BYTE>> RegistrationTable::ReRegister(std::vector<CString>& status) const {
  std::vector<std::vector<BYTE>> requests;
  if (m_template.size() < kPacketPayloadStart) return requests;
  // "*" keys go in a pass of their own after the exact keys of every number, each once.
  for (const bool star : {false, true}) {
    for (int number = 0; number < kReplayedNumbers; ++number) {
      std::vector<Record> records;
      for (const auto& [entry, uses] : m_entries) {
        // The number is plain digits, so the first comma ends it even if the key has commas:
        // "12,A,B" gives 12 and "A,B".
        const std::size_t comma = entry.find(',');
        if (std::stoi(entry.substr(0, comma)) != number) continue;
        Record record{entry, static_cast<std::uint16_t>(number), entry.substr(comma + 1)};
        if ((Trimmed(record.key) == "*") != star) continue;
        if (star)
          ORVEX_LOG(CLog::Info, "regall(%s)>%s=%d,%s", "*", entry.c_str(), number, Trimmed(record.key).c_str());
        else
          ORVEX_LOG(CLog::Info, "regall>%s=%d,%s", entry.c_str(), number, Trimmed(record.key).c_str());
        records.push_back(std::move(record));
      }
      if (star)
        ORVEX_LOG(CLog::Info, "END:%d,%s", number, "*");
      else
        ORVEX_LOG(CLog::Info, "END:%d", number);
      if (!records.empty()) requests.push_back(Rebuild(m_template, records, true, &status));
    }
  }
  return requests;
}
