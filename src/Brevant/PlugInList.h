// The channel plug-in list: an XML file whose root holds groups and each group plug-in elements
// (element names are not examined) with the attributes Channel, ProgID and ModuleDLL. Libraries
// are loaded only from the bin folder, so a module must be a plain file name.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

namespace brevant {

struct PlugInElement {
  int attributeCount = 0;
  DWORD channel = 0;  // decimal; 0 when missing
  CString progId;
  CString module;     // file name relative to the bin folder
};

// The attributes of one plug-in element, read in document order; others are ignored.
PlugInElement ReadPlugInElement(const orvex::XmlNode& element);

// The library's path in the bin folder; false (and no path) for a module that is not a bare
// file name, so a list can never make the manager load code from elsewhere.
bool ModulePath(const CString& binDir, const CString& module, CString* path);

// The list file: the configuration value "File" "ChannelPlugIn"; a relative path is taken from
// the folder of the configuration file. Empty when the value is not set.
CString PlugInListPath();

}  // namespace brevant
