// What the fake channel plug-in saw, shared between the plug-in library and the suite that runs
// the manager's dialog in its own process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

struct FakeRequest {
  std::string progId;
  int length = 0;
  HWND requester = nullptr;
  bool dataNull = false;
  std::string data;
};

struct FakeChannelRecord {
  std::vector<FakeRequest> requests;
  std::vector<std::pair<std::string, HWND>> realHandles;  // ProgID, window
  int created = 0;
  int destroyed = 0;
  // Called when the manager offers a request to be taken at once (the fake never takes it).
  std::function<void()> offered;
};

// ProgIDs the fake library knows; the failing one refuses Init.
constexpr const char kFakeProgId[] = "Fake.Channel.1";
constexpr const char kFailingProgId[] = "Fake.Failing.1";

using PFN_FakeChannelRecord = FakeChannelRecord* (*)();
