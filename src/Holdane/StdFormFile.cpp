// Reading and writing form files: plain XML, or the encoded form (magic, two free bytes, and a
// block-size-1 bzip2 stream of the UTF-16 text whose first 10 bytes are left out).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "UtilFunc.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "StdFormContainer.h"
#include "Zellow/CompressImpl.h"
#include "api/Application.h"
#include "platform/file.h"
#include "platform/fontalias.h"

namespace {

constexpr char kMagic[8] = {'O', 'r', 'v', 'e', 'x', 'X', 'M', 'L'};
// What every block-size-1 stream starts with: "BZh1" and the first block's magic.
constexpr unsigned char kStreamHead[10] = {'B', 'Z', 'h', '1', 0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
constexpr int kHeadLength = 10;

// The UTF-16LE text after the byte-order mark, up to its first NUL, as 8-bit text.
CString DecodeBody(const char* bytes, int length) {
  if (length < 2) return CString();
  const int units = (length - 2) / 2;
  std::u16string text;
  text.reserve(static_cast<std::size_t>(units));
  for (int i = 0; i < units; ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 + 2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[3 + 2 * i]);
    const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return CString::FromUtf16(text);
}

// The parser's complaint without the file name (the caller names the file once).
CString ParseProblem(CXMLParser& parser) {
  orvex::XmlError error = parser.GetDocument().GetError();
  error.source.Empty();
  return error.ToString();
}

}  // namespace

int CStdFormContainer::Open(HWND parent, const char* path) {
  m_strOpenError.Empty();
  if (!path || !*path) return OpenFailed("", "no form file named");
  // The first form of a process is often its first text.
  PrepareFonts();
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error)) {
    char why[512] = "";
    error.GetErrorMessage(why, sizeof why);
    return OpenFailed(path, why);
  }
  const ULONGLONG fileLength = file.GetLength();
  if (fileLength > kMaxFormFileBytes)
    return OpenFailed(path, CString::Formatted("the file is %llu bytes, more than the %llu a form file may have",
                                               static_cast<unsigned long long>(fileLength),
                                               static_cast<unsigned long long>(kMaxFormFileBytes)));
  char head[kHeadLength] = {};
  file.Read(head, kHeadLength);
  CXMLParser parser;
  if (std::memcmp(head, kMagic, sizeof kMagic) != 0) {
    file.Close();
    if (!parser.Open(path, 1)) return OpenFailed(path, "the XML cannot be read: " + ParseProblem(parser));
    return OpenFromFile(parent, path, parser.GetRoot());
  }
  if (fileLength < kHeadLength) return OpenFailed(path, "the encoded form is cut short");
  std::vector<char> input(static_cast<std::size_t>(fileLength));
  file.Seek(kHeadLength, CFile::begin);
  const UINT rest = static_cast<UINT>(fileLength) - kHeadLength;
  if (rest && file.Read(input.data() + kHeadLength, rest) != rest) return OpenFailed(path, "the file cannot be read");
  file.Close();
  std::memcpy(input.data(), kStreamHead, kHeadLength);
  CCompressImpl* compressor = m_pApplication ? m_pApplication->GetCompress() : nullptr;
  if (!compressor) return OpenFailed(path, "no compressor to read an encoded form with");
  char* output = nullptr;
  int outputLength = 0;
  // Far below the compressor's general limit: a small file must not expand to gigabytes.
  if (!compressor->DecompressAtMost(&output, &outputLength, input.data(), static_cast<int>(input.size()),
                                    kMaxFormFileBytes)) {
    return OpenFailed(path, compressor->GetLastError() == CCompressImpl::kLimitExceeded
                                ? CString::Formatted("the encoded body expands beyond the %llu bytes a form may have",
                                                     static_cast<unsigned long long>(kMaxFormFileBytes))
                                : CString::Formatted("the encoded body is damaged (bzip2 error %d)",
                                                     compressor->GetLastError()));
  }
  std::vector<char>().swap(input);
  const CString text = DecodeBody(output, outputLength);
  std::free(output);
  if (!parser.loadXML(text)) return OpenFailed(path, "the XML of the encoded body cannot be read: " + ParseProblem(parser));
  return OpenFromFile(parent, path, parser.GetRoot());
}

int CStdFormContainer::OpenFromFile(HWND parent, const char* path, orvex::XmlNode root) {
  m_strSource = path;
  const int opened = OpenFromXML(parent, root);
  m_strSource.Empty();
  return opened;
}

int CStdFormContainer::SavePlainText(CFile& file) {
  CXMLData::StartUniCode(file);
  CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0);
  return SaveXML(file, 0);
}

int CStdFormContainer::SaveEncodedText(CFile& file) { return SaveXML(file, 0); }

int CStdFormContainer::SaveXMLChild(CFile& file, int indent) {
  int ok = CCtrlContainerBase::SaveXMLChild(file, indent);
  m_strScript.TrimRight();
  // "]]>" would end the section early; split there so the text comes back whole.
  CString body = m_strScript;
  body.Replace("]]>", "]]]]><![CDATA[>");
  ok = CXMLData::WriteString(file, "<script>\r\n", 1) && ok;
  ok = CXMLData::WriteString(file, "<![CDATA[", 0) && ok;
  ok = CXMLData::WriteString(file, body, 0) && ok;
  ok = CXMLData::WriteString(file, "]]>\r\n", 0) && ok;
  ok = CXMLData::WriteString(file, "</script>\r\n", 1) && ok;
  if (!m_arrSystemLinked.IsEmpty()) {
    ok = CXMLData::WriteString(file, "<linked>", 1) && ok;
    ok = CXMLData::WriteString(file, CXMLData::EscapeText(CUtilFunc::JoinStr(m_arrSystemLinked, ',')), 0) && ok;
    ok = CXMLData::WriteString(file, "</linked>\r\n", 0) && ok;
  }
  return ok ? 1 : 0;
}
