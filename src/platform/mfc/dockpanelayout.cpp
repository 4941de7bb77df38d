// The saved arrangement of the docking panes: an XML file holding one <Layout name="..."> per
// section, with the size of each area and the side, order, size and state of each pane:
//
//   <PaneLayouts>
//     <Layout name="MainLayout">
//       <Area side="left" size="200"/>
//       <Pane id="4001" side="left" order="0" width="200" height="120" closed="0"/>
//     </Layout>
//   </PaneLayouts>
//
// The file is the user's own, but it is read as untrusted: numbers are bounded and anything that
// does not fit is passed over.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dockpanearea.h"
#include "platform/xmldocument.h"

using namespace orvex::dock;

namespace {

constexpr const char* kRoot = "PaneLayouts";
// The index in this table is the side number that also indexes m_areas, so the order must stay the
// one in which the areas are created.
constexpr const char* kSideNames[] = {"left", "right", "bottom"};
// Largest size accepted when a layout is read; the lower limit is kMinSize.
constexpr long kMaxSize = 10000;

int SideIndex(const CString& name) {
  for (int i = 0; i < 3; ++i)
    if (name == kSideNames[i]) return i;
  return -1;
}

// Accepts a text only when all of it is a decimal number within low..high, and writes *out only on
// success. "120" gives 120, while "120px" fails because strtol stops at the p and *end is not the
// terminator. A number too big for long comes back clamped and then fails the range test.
bool Number(const CString& text, long low, long high, long* out) {
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  long value = std::strtol(text.GetString(), &end, 10);
  if (!end || *end || value < low || value > high) return false;
  *out = value;
  return true;
}

CString Text(long value) {
  CString s;
  s.Format("%ld", value);
  return s;
}

// The first section with the name wins. An empty node, which tests as false, means there is none.
orvex::XmlNode FindSection(const orvex::XmlNode& root, const char* section) {
  for (orvex::XmlNode n = root.GetFirstChildElement("Layout"); n; n = n.GetNextSiblingElement("Layout"))
    if (n.GetAttribute("name") == section) return n;
  return orvex::XmlNode();
}

}  // namespace

// Replaces one section in memory and then writes the whole document. The reason pointer may be
// null, and it is filled only on failure.
BOOL CDockPaneManager::SaveLayout(LPCSTR path, LPCSTR section, CString* reason) const {
  if (!path || !section || m_areas.empty()) {
    if (reason) *reason = "there is no pane layout to save";
    return FALSE;
  }
  orvex::XmlDocument doc;
  // Other sections of the file stay; a file that cannot be read is written anew.
  if (!doc.Load(path) || doc.GetDocumentElement().GetNodeName() != kRoot) {
    // Reached both when loading failed and when the root has another name, so whatever was parsed
    // has to go before a new root is added.
    doc.Clear();
    doc.GetDocumentNode().AppendChild(doc.CreateElement(kRoot));
  }
  orvex::XmlNode root = doc.GetDocumentElement();
  // The old section is taken out before the new one is appended, otherwise FindSection would keep
  // finding the old one first.
  if (orvex::XmlNode old = FindSection(root, section)) root.RemoveChild(old);
  orvex::XmlNode layout = root.AppendChild(doc.CreateElement("Layout"));
  layout.SetAttribute("name", section);
  for (size_t side = 0; side < m_areas.size(); ++side) {
    orvex::XmlNode area = layout.AppendChild(doc.CreateElement("Area"));
    area.SetAttribute("side", kSideNames[side]);
    area.SetAttribute("size", Text(m_areas[side]->size));
  }
  // Closed panes are saved too, so that they return to their old place when shown again.
  for (int side = 0; side < static_cast<int>(m_areas.size()); ++side)
    for (CDockPane* pane : PanesOn(side, false)) {
      orvex::XmlNode p = layout.AppendChild(doc.CreateElement("Pane"));
      p.SetAttribute("id", Text(pane->m_nID));
      p.SetAttribute("side", kSideNames[side]);
      p.SetAttribute("order", Text(pane->m_nOrder));
      p.SetAttribute("width", Text(pane->m_size.cx));
      p.SetAttribute("height", Text(pane->m_size.cy));
      p.SetAttribute("closed", pane->m_bClosed ? "1" : "0");
    }
  if (doc.Save(path)) return TRUE;
  if (reason) *reason = doc.GetErrorText();
  return FALSE;
}

// Returns FALSE before anything is changed when the file, its root or the section is missing. Once
// the section is found the result is TRUE, even if some entries are skipped.
BOOL CDockPaneManager::LoadLayout(LPCSTR path, LPCSTR section) {
  if (!path || !section || m_areas.empty()) return FALSE;
  orvex::XmlDocument doc;
  if (!doc.Load(path)) return FALSE;
  orvex::XmlNode root = doc.GetDocumentElement();
  if (root.GetNodeName() != kRoot) return FALSE;
  orvex::XmlNode layout = FindSection(root, section);
  if (!layout) return FALSE;
  for (orvex::XmlNode n = layout.GetFirstChildElement("Area"); n; n = n.GetNextSiblingElement("Area")) {
    int side = SideIndex(n.GetAttribute("side"));
    long size;
    // The side is tested first, and size holds a value only once Number has succeeded.
    if (side >= 0 && Number(n.GetAttribute("size"), kMinSize, kMaxSize, &size))
      m_areas[static_cast<size_t>(side)]->size = static_cast<int>(size);
  }
  // Panes that this layout turns from closed to open; they are told about it after the loop.
  std::vector<CDockPane*> shown;
  for (orvex::XmlNode n = layout.GetFirstChildElement("Pane"); n; n = n.GetNextSiblingElement("Pane")) {
    long id, order, width, height, closed;
    int side = SideIndex(n.GetAttribute("side"));
    // All attributes are checked before the pane is touched, so an entry with, say, order="1001"
    // leaves its pane exactly as it was.
    if (!Number(n.GetAttribute("id"), 0, 0xFFFF, &id) || side < 0 || !Number(n.GetAttribute("order"), 0, 1000, &order) ||
        !Number(n.GetAttribute("width"), kMinSize, kMaxSize, &width) ||
        !Number(n.GetAttribute("height"), kMinSize, kMaxSize, &height) ||
        !Number(n.GetAttribute("closed"), 0, 1, &closed))
      continue;
    CDockPane* pane = FindPane(static_cast<UINT>(id));
    if (!pane) continue;
    // A pane's window is a child of its area's window, so a change of side needs a new parent. The
    // test needs the old m_nSide and must come before the assignment.
    if (pane->m_nSide != side && pane->m_hWnd) pane->SetParent(m_areas[static_cast<size_t>(side)].get());
    pane->m_nSide = side;
    pane->m_nOrder = static_cast<int>(order);
    pane->m_size = CSize(width, height);
    // Compares with the old state, so it must run before m_bClosed is overwritten.
    if (pane->m_bClosed && !closed) shown.push_back(pane);
    pane->m_bClosed = closed != 0;
  }
  // Orders from the file may have gaps, repeat, or clash with panes the file does not mention.
  // Orders 0, 5, 5 become 0, 1, 2.
  for (int side = 0; side < static_cast<int>(m_areas.size()); ++side) Renumber(side);
  // Notify sends a message that is handled at once, so it waits until every pane has its final
  // side and order.
  for (CDockPane* pane : shown) Notify(pane);
  Relayout();
  return TRUE;
}
