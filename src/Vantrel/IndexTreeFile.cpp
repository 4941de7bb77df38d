/*
 * Loads the installed index tree and lays the user's remembered state over it. The installed file
 * decides which groups and indexes exist; from the user's file come only the selection and the
 * expanded flags of groups found in both. OpenIndexTree does this in memory, and SaveIndexTree
 * writes the given tree under the user's chart folder, where the next open looks for it.
 */
#include "IndexTreeFile.h"

#include <map>

#include "ChartFiles.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "XMLParser.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace vantrel {

namespace {

// The installed and the user's file share this name, so each of the two modes keeps its own state.
const char* FileName(bool runTime) { return runTime ? "ChartIndexTree.xml" : "ChartIndexTreeFD.xml"; }

void TakeSelection(const orvex::XmlNode& from, const orvex::XmlNode& to) {
  const orvex::XmlNode remembered = IndexTreeChild(from, "SELECT"), select = IndexTreeChild(to, "SELECT");
  if (remembered.IsNull() || select.IsNull()) return;
  for (const char* name : {"NODE", "SEQ"}) {
    const orvex::XmlNode value = IndexTreeChild(remembered, name);
    orvex::XmlNode target = IndexTreeChild(select, name);
    // Only elements the installed file already has are filled; none is added.
    if (!value.IsNull() && !target.IsNull()) target.SetText(value.GetText());
  }
}

// Groups of the same text under one parent are told apart by their order.
void TakeExpandedGroups(const orvex::XmlNode& from, const orvex::XmlNode& to) {
  std::multimap<CString, orvex::XmlNode> remembered;
  for (orvex::XmlNode child = from.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (IsIndexTreeElement(child, "GROUP")) remembered.emplace(child.GetAttribute("TEXT", true), child);
  for (orvex::XmlNode group = to.GetFirstChild(); !group.IsNull(); group = group.GetNextSibling()) {
    if (!IsIndexTreeElement(group, "GROUP")) continue;
    const auto match = remembered.find(group.GetAttribute("TEXT", true));
    if (match == remembered.end()) continue;
    const orvex::XmlNode user = match->second;
    // Each remembered group serves once: with two groups "Trend" on both sides, the second finds
    // the entry the first one left.
    remembered.erase(match);
    const orvex::XmlNode expand = group.GetAttributeNode("EXPAND", true), wanted = user.GetAttributeNode("EXPAND", true);
    // Writes under the name the node itself carries, and leaves a group without the attribute as
    // installed. The groups below are compared either way.
    if (!expand.IsNull() && !wanted.IsNull()) group.SetAttribute(expand.GetNodeName(), user.GetAttribute("EXPAND", true));
    TakeExpandedGroups(user, group);
  }
}

}  // namespace

bool IsIndexTreeElement(const orvex::XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

// Looks at direct children only and gives the first match; a null node means there is none.
orvex::XmlNode IndexTreeChild(const orvex::XmlNode& node, const char* name) {
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (IsIndexTreeElement(child, name)) return child;
  return orvex::XmlNode();
}

CString InstalledIndexTreePath(bool runTime) { return orvex::path::Join(CMemoryImpl::GetI18NDir(), FileName(runTime)); }

CString UserIndexTreePath(bool runTime) {
  const CString folder = UserChartDir();
  return folder.IsEmpty() ? CString() : orvex::path::Join(folder, FileName(runTime));
}

bool OpenIndexTree(CXMLParser& parser, bool runTime) {
  if (!parser.Open(InstalledIndexTreePath(runTime), 1)) return false;
  const CString userPath = UserIndexTreePath(runTime);
  CXMLParser user;
  // The user's file is optional: when it cannot be opened, the installed state alone still counts
  // as success.
  if (userPath.IsEmpty() || !user.Open(userPath, 1)) return true;
  const orvex::XmlNode root = parser.GetRoot(), userRoot = user.GetRoot();
  // With a different root name the file is taken for another kind, and nothing is copied from it.
  if (root.GetNodeName().CompareNoCase(userRoot.GetNodeName()) != 0) return true;
  TakeSelection(userRoot, root);
  TakeExpandedGroups(userRoot, root);
  return true;
}

bool SaveIndexTree(CXMLParser& parser, bool runTime) {
  const CString path = UserIndexTreePath(runTime);
  if (path.IsEmpty() || !orvex::CreateFolders(UserChartDir())) {
    ORVEX_LOG(CLog::Warning, "The indicator tree's state cannot be saved: no chart folder for %s", path.c_str());
    return false;
  }
  if (parser.Save(path)) return true;
  ORVEX_LOG(CLog::Warning, "The indicator tree's state cannot be saved: %s; the old file is kept",
            parser.GetErrorText().c_str());
  return false;
}

}  // namespace vantrel
