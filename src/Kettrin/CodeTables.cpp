#include "CodeTables.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"
#include "platform/xmlnode.h"

namespace kettrin {

namespace {

constexpr char kDel = 0x7F;
// Code files are read in pieces of at most this many bytes; each piece is a line.
constexpr std::size_t kLinePiece = 511;

std::map<CString, std::unique_ptr<CodeTable>>& Tables() {
  static std::map<CString, std::unique_ptr<CodeTable>> tables;
  return tables;
}

int g_reads = 0;

void AddLine(const CString& line, CodeTable& table) {
  const int equals = line.Find('=');
  CString code, name;
  if (equals >= 0) {
    code = line.Left(equals);
    code.TrimRight(" ");
    const CString rest = line.Mid(equals + 1);
    const int del = rest.Find(kDel);
    if (del >= 0) name = rest.Left(del);
  }
  table.codes.push_back(code);
  table.names.push_back(name);
}

}  // namespace

void ParseCodeFile(std::string_view bytes, CodeTable& table) {
  const bool utf8 = orvex::IsValidUtf8(bytes);
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = pos;
    while (end < bytes.size() && end - pos < kLinePiece)
      if (bytes[end++] == '\n') break;
    const std::string piece(bytes.substr(pos, end - pos));
    pos = end;
    if (std::atoi(piece.c_str()) < 0) continue;
    AddLine(utf8 ? CString(piece) : orvex::CodePageToUtf8(piece), table);
  }
}

const CodeTable& CodeTableFor(const CString& path) {
  auto& tables = Tables();
  if (auto found = tables.find(path); found != tables.end()) return *found->second;
  static const CodeTable kEmpty;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    ORVEX_LOG(CLog::Warning, "Code file %s cannot be read", path.c_str());
    return kEmpty;
  }
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  ++g_reads;
  auto table = std::make_unique<CodeTable>();
  ParseCodeFile(bytes, *table);
  return *(tables[path] = std::move(table));
}

int CodeFileReads() { return g_reads; }

void ForgetCodeTables() {
  Tables().clear();
  g_reads = 0;
}

void LastCodes::LoadOnce(const CString& path) {
  if (!m_codes.empty()) return;
  orvex::XmlDocument doc;
  if (!doc.Load(path)) return;
  const orvex::XmlNode root = doc.GetDocumentElement();
  for (orvex::XmlNode child = root.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
    if (!child.HasAttribute("file")) continue;
    m_codes[child.GetAttribute("file")] = child.GetText();
  }
}

BOOL LastCodes::Save(const CString& path) const {
  // The writer saves beside the old file and moves over it, so a failed write keeps the codes there were.
  orvex::XmlLineWriter writer;
  if (!writer.Open(path)) {
    ORVEX_LOG(CLog::Error, "Cannot write %s: %s", path.c_str(), writer.GetErrorReason().c_str());
    return FALSE;
  }
  writer.WriteDeclaration();
  writer.WriteLine("<lastcodes>");
  // Codes and file names are escaped: one "&" or "<" would make the whole file unreadable.
  for (const auto& [codeFile, code] : m_codes)
    writer.WriteLine(("<code file='" + orvex::XmlEscapeAttribute(codeFile.view()) + "'>" +
                      orvex::XmlEscapeText(code.view()) + "</code>")
                         .view(),
                     1);
  writer.WriteLine("</lastcodes>");
  if (!writer.Close()) {
    ORVEX_LOG(CLog::Error, "Cannot write %s: %s; the old file is kept", path.c_str(), writer.GetErrorReason().c_str());
    return FALSE;
  }
  return TRUE;
}

CString LastCodes::Get(const CString& codeFile) const {
  const auto found = m_codes.find(codeFile);
  return found == m_codes.end() ? CString() : found->second;
}

LastCodes& TheLastCodes() {
  static LastCodes codes;
  return codes;
}

CString LastCodesPath() {
  CString path;
  path.Format("%s/LastCode.xml", CMemoryImpl::GetUserDataDir().c_str());
  return path;
}

}  // namespace kettrin
