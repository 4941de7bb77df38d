// The index-tree file that lists the indicator catalog as a tree: the installation's copy in the
// translation folder gives the tree, and the user's copy in the user's chart folder keeps what
// the user last chose and which groups were open. The installation's tree always wins, so a
// new installation shows its new indicators; only the remembered state comes from the user.
#pragma once

#include "platform/cstring.h"
#include "platform/xmlnode.h"

class CXMLParser;

namespace vantrel {

// "ChartIndexTree.xml" for a running form, "ChartIndexTreeFD.xml" for the form designer.
CString InstalledIndexTreePath(bool runTime);
// The user's copy; empty when no user-data folder is configured.
CString UserIndexTreePath(bool runTime);

// Opens the installation's tree and takes into it the remembered selection (SELECT) and the
// open groups (EXPAND of groups matched by their text) of the user's copy. False when the
// installation's file cannot be read.
bool OpenIndexTree(CXMLParser& parser, bool runTime);
// Writes the document to the user's copy, making its folder when needed; a failure is logged
// with its reason and keeps the old copy.
bool SaveIndexTree(CXMLParser& parser, bool runTime);

// The file's element names are compared without regard to case.
bool IsIndexTreeElement(const orvex::XmlNode& node, const char* name);
// The first child element of that name; a null node without one.
orvex::XmlNode IndexTreeChild(const orvex::XmlNode& node, const char* name);

}  // namespace vantrel
