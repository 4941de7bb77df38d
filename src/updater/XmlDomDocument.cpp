/*
 * Loads an XML file and keeps its root node; when an existing file will not load, it builds a text
 * giving the place and the reason, logs the failure and shows the text in a box. Load begins with
 * Create, so a failed load leaves a null root rather than the previous document's.
 */
#include "XmlDomDocument.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Quillon/Log.h"
#include "platform/messagebox.h"
#include "platform/xmldocument.h"

namespace {

// The code of a document that does not parse, as the parse-error box shows it.
constexpr unsigned kParseErrorCode = 0xC00CE500u;

bool FileExists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0;
}

// The character position of the line's start and the line's text, read from the file as bytes.
void LocateLine(const char* path, int line, long* lineStart, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::string current;
  long position = 0;
  for (int number = 1; std::getline(in, current); ++number) {
    if (number == line) {
      *lineStart = position;
      if (!current.empty() && current.back() == '\r') current.pop_back();
      const std::size_t first = current.find_first_not_of(" \t");
      *text = first == std::string::npos ? std::string() : current.substr(first);
      return;
    }
    position += static_cast<long>(current.size()) + 1;
  }
}

}  // namespace

CXmlDomDocument::CXmlDomDocument() = default;

CXmlDomDocument::~CXmlDomDocument() { Close(); }

BOOL CXmlDomDocument::Create() {
  m_root = orvex::XmlNode();
  m_document = std::make_unique<orvex::XmlDocument>();
  return TRUE;
}

BOOL CXmlDomDocument::Load(const char* path) {
  m_strPath = path ? path : "";
  m_strParseError.Empty();
  if (!Create()) return FALSE;
  if (m_document->Load(m_strPath)) {
    m_root = m_document->GetDocumentElement();
    return TRUE;
  }
  // Tested only after the load has failed, so that a missing file stays quiet and m_strParseError
  // stays empty.
  if (!FileExists(path)) return FALSE;
  const orvex::XmlError& error = m_document->GetError();
  m_strParseError = FormatParseError(m_strPath, error.line, error.column, error.message);
  ORVEX_LOG(CLog::Error, "%s does not parse: %s", m_strPath.c_str(), error.ToString().c_str());
  ::MessageBox(nullptr, m_strParseError, nullptr, MB_OK | MB_ICONERROR);
  return FALSE;
}

BOOL CXmlDomDocument::Close() {
  m_root = orvex::XmlNode();
  m_document.reset();
  return TRUE;
}

CString CXmlDomDocument::FormatParseError(const char* path, int line, int column, const char* reason) {
  long lineStart = 0;
  std::string text;
  // A line past the end of the file leaves lineStart at 0 and the text empty. A line starting at 4
  // with column 3 gives position 7.
  if (line > 0) LocateLine(path, line, &lineStart, &text);
  const long position = lineStart + (column > 0 ? column : 0);
  return CString::Formatted(
      "file    \t:  %s\npos     \t:  %ld\ntext    \t:  %s\nreson   \t:  %s\nline    \t:  %d\nlinpos  \t:  %d\n"
      "errcode \t: 0x%08x",
      path ? path : "", position, text.c_str(), reason ? reason : "", line, column, kParseErrorCode);
}
