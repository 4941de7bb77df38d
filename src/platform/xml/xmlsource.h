// Writing a document back in the form of the text it was loaded from: every node the code left
// as it was keeps its bytes (comments, blanks, quotes, character references, empty-element
// tags), and what it changed or added is written in the text's own manner (its line ends, its
// indentation step, its way of closing an empty element), indented like its neighbours.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace orvex::xmlsource {

// `document` as UTF-8 text, given the UTF-8 `source` it was parsed from with `flags`. Nodes are
// matched with the source by where their names and values lie in it, which pugixml keeps for
// every node the code did not rename or give a new value. False when the source does not parse
// as it did (the caller then writes the document as it writes new ones).
bool Write(pugi::xml_node document, const std::string& source, unsigned flags, std::string& out);

}  // namespace orvex::xmlsource
