// How much of a chart element the readers take. No screen comes near these; they bound the work
// and memory a damaged or hostile file can cause. What lies beyond is skipped with a log line.
#pragma once

namespace vantrel {

constexpr int kMaxSheets = 256;
constexpr int kMaxFramesPerSheet = 64;
constexpr int kMaxAxesPerSheet = 64;
constexpr int kMaxRequestsPerSheet = 64;
constexpr int kMaxScrollBarsPerSheet = 8;
constexpr int kMaxScalingBars = 256;
constexpr int kMaxScalingInfos = 64;

}  // namespace vantrel
