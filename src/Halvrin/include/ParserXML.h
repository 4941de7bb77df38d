// CParserXML: the parser of the XML data source. A request is a small XML document naming the
// URL and the method of a web service and holding the input fields as arguments, each value
// optionally enciphered (SEED, PKCS#7 padding, Base64 text); a reply is an XML document whose
// root names the output record and whose children fill its fields.
#pragma once

#include <string>
#include <vector>

#include "Parser.h"
#include "platform/cstring.h"

class ICrypt;
class IField;

enum : int { XML_ENCRYPT_NONE = 0, XML_ENCRYPT_SEED = 1 };

class CParserXML : public IParser {
 public:
  CParserXML() = default;
  ~CParserXML() override = default;

  // Pushes are not part of this source: nothing is registered.
  int RegisterReal(HWND, CStringArray&, CStringArray&, int) override { return 0; }
  // The header (extra and pathOffset both point at the final zero byte) and the request text;
  // null without records, when a value fails its field's pattern (the source's ValidError is
  // called) or when a value cannot be enciphered.
  BYTE* BuildRequest(IFeedwell* source) override;
  // The root's children are appended to the fields "<source>.<root name>.<child name>"; 0 when
  // the body is no XML document.
  int ParseReply(IFeedwell* source, const char* body, int length) override;
  int GetPacketLength() override { return static_cast<int>(m_packet.size()); }

  void SetUrl(const char* url) { m_strUrl = url; }
  void SetMethod(const char* method) { m_strMethod = method; }
  void SetEncryptMode(int mode) { m_nEncrypt = mode; }
  // Not owned; the application's SEED cipher with Base64 text, its key already set.
  void SetCrypt(ICrypt* crypt) { m_pCrypt = crypt; }

  // The error text a failed reply carries: "xml parsing error" for a body that is no XML
  // document, else the text of the first "faultstring" or "errorMsg" element three levels below
  // the root's first child ("" when there is none).
  static CString ReplyErrorText(const char* body, int length);

 private:
  bool AppendField(IFeedwell* source, IField* field, std::string& text);

  CString m_strUrl;
  CString m_strMethod;
  int m_nEncrypt = XML_ENCRYPT_SEED;
  ICrypt* m_pCrypt = nullptr;
  std::vector<BYTE> m_packet;
};
