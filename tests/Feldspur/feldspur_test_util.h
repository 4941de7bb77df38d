// Helpers of the data-source tests: a data source with records made in code, and readers of the
// packets the parsers build.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "api/Channel.h"

namespace feldspur_test {

// Field values by row.
inline std::vector<std::string> Values(IField* field) {
  std::vector<std::string> values;
  for (int i = 0; i < field->GetCount(); ++i) values.emplace_back(field->GetAtStr(i));
  return values;
}

inline void Fill(IField* field, const std::vector<std::string>& values) {
  field->RemoveAll();
  for (const std::string& v : values) field->Add(v.c_str());
}

inline std::uint32_t BE32(const BYTE* at) {
  return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

inline const ChannelPacketHeader& Header(const BYTE* packet) {
  return *reinterpret_cast<const ChannelPacketHeader*>(packet);
}

// The body behind the header and frame head of a data request.
inline std::string Body(const BYTE* packet, int length) {
  return length < 312 ? std::string() : std::string(reinterpret_cast<const char*>(packet) + 312, length - 312);
}

}  // namespace feldspur_test
