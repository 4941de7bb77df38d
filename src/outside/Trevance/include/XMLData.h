// CXMLData: writes XML files as text lines. StartUniCode puts the UTF-16LE byte-order mark at
// the start of a file; every later write converts the (UTF-8) text to UTF-16LE. An indent level
// is one TAB. WriteString adds no line end: callers end their lines with "\r\n" or "\n".
// Values put into lines must be escaped with the helpers below.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CFile;

class CXMLData {
 public:
  static BOOL StartUniCode(CFile& file);
  // `indent` TABs, then the text.
  static BOOL WriteString(CFile& file, const char* text, int indent);
  // "<element name="value" ...>" (withChildren non-zero) or "<element ... />", then CR LF.
  // The name/value pairs follow the element and end with a null name; values are escaped.
  static BOOL WriteHeader(CFile& file, int indent, int withChildren, const char* element, ...);
  static BOOL WriteNodeStart(CFile& file, int indent, int withChildren, const char* element, ...);
  // "</element>" and CR LF. The last argument is accepted for callers and has no effect.
  static BOOL WriteNodeEnd(CFile& file, int indent, const char* element, int unused = 0);

  // "&", "<", ">" for element text.
  static CString EscapeText(const char* text);
  // Also quotes, TAB, CR and LF, for attribute values.
  static CString EscapeAttribute(const char* text);
  // A CDATA section holding the text; "]]>" inside is split so that it survives.
  static CString CDataSection(const char* text);
};
