// A shown top-level window that records the messages it gets (menus, commands, notifications),
// and a fixture that starts every test with an empty answer queue and a fresh owner.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/mfc.h"

namespace ownertest {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// Lets a test answer messages (WM_NOTIFY text requests, ...) before the default handling.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Answer() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;
  return answer;
}

inline LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Log().push_back(Seen{hwnd, msg, wp, lp});
  LRESULT result = 0;
  if (Answer() && Answer()(hwnd, msg, wp, lp, &result)) return result;
  return DefWindowProc(hwnd, msg, wp, lp);
}

inline const char* OwnerClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = OwnerProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "OwnerFixture";
    RegisterClass(&wc);
    return "OwnerFixture";
  }();
  return name;
}

inline std::vector<Seen> Messages(UINT msg) {
  std::vector<Seen> out;
  for (const Seen& s : Log())
    if (s.msg == msg) out.push_back(s);
  return out;
}

// The command ids the owner got as WM_COMMAND from menus (no control handle).
inline std::vector<UINT> Commands() {
  std::vector<UINT> out;
  for (const Seen& s : Messages(WM_COMMAND))
    if (!s.lp) out.push_back(LOWORD(s.wp));
  return out;
}

class OwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::test::ClearAnswers();
    orvex::test::TakeQuestions();
    Log().clear();
    Answer() = nullptr;
    m_owner = CreateWindowEx(0, OwnerClass(), "owner", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100,
                             400, 300, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(m_owner);
    SetFocus(m_owner);
    orvex::display::PumpUntilIdle();
    Log().clear();
  }
  void TearDown() override {
    if (IsWindow(m_owner)) DestroyWindow(m_owner);
    orvex::display::PumpUntilIdle();
    Answer() = nullptr;
    EXPECT_EQ(orvex::test::PendingAnswers(), 0u) << "answers queued by the test were not all taken";
    orvex::test::ClearAnswers();
  }
  // Screen point of the centre of a rectangle given in a window's client coordinates.
  static POINT Centre(HWND hwnd, const RECT& r) {
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &pt);
    return pt;
  }
  HWND m_owner = nullptr;
};

}  // namespace ownertest
