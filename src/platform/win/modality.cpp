#include "platform/modality.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "backend.h"
#include "modality_internal.h"

using namespace orvex::win;

namespace {

std::mutex g_mutex;
std::vector<HWND> g_boxes;  // innermost last
int g_refusals = 0;

bool OwnedBy(HWND window, HWND owner) {
  for (HWND h = GetWindow(window, GW_OWNER); h; h = GetWindow(h, GW_OWNER))
    if (h == owner) return true;
  return false;
}

}  // namespace

namespace orvex {

ModalScope::ModalScope(HWND box) : m_box(box) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (box) g_boxes.push_back(box);
}

ModalScope::~ModalScope() {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find(g_boxes.rbegin(), g_boxes.rend(), m_box);
  if (it != g_boxes.rend()) g_boxes.erase(std::next(it).base());
}

HWND ModalBox() {
  std::vector<HWND> boxes;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    boxes = g_boxes;
  }
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    if (IsWindow(*it)) return *it;
  return nullptr;
}

namespace test {
int ModalRefusals() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_refusals;
}
}  // namespace test

}  // namespace orvex

namespace orvex::win::modality {

// Every other top-level window of the program is refused, not only the box's owner: a screen
// floated out of the desktop, or one shown on its own without it, would otherwise take the
// keyboard from under a box it cannot see.
bool Refuses(HWND top) {
  const HWND box = orvex::ModalBox();
  if (!box || !top || top == box || OwnedBy(top, box)) return false;
  return (GetWindowLongPtr(top, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

void BringBoxForward() {
  const HWND box = orvex::ModalBox();
  if (!box) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_refusals;
  }
  if (GetActiveWindow() != box) SetActiveWindow(box);
  // The window manager raised the window clicked and gave it the keyboard; the layer's own order
  // never changed, so the box is raised on the display itself.
  Guard lock(S().mutex);
  if (Window* w = Find(box); w && w->Visible()) backend::Raise(w);
}

}  // namespace orvex::win::modality
