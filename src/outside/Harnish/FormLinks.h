// CFormLinks: the screens each user linked to a screen (the form's "My Linked Screen" menu),
// kept in UserFormLink.xml in the user-data folder.
//
//   <FormLinks>
//     <Link TrCode="0101">
//       <Screen>0102</Screen>
//       <Screen>0201</Screen>
//     </Link>
//   </FormLinks>
#pragma once

#include <map>

#include "api/MenuManager.h"
#include "platform/xmldocument.h"

class CFormLinks : public IFormLinks {
 public:
  CFormLinks();
  virtual ~CFormLinks();

  int Load(const char* path) override;
  const CStringArray* GetLinks(const char* trCode) override;
  int SetLinks(const char* trCode, const CStringArray& codes) override;
  int Save() override;

 private:
  // The screen's <Link> in the file read, made to hold its list (or taken out when the list is
  // empty); every other entry of the file stays as it was.
  void StoreLinks(const CString& trCode);

  std::map<CString, CStringArray> m_links;
  orvex::XmlDocument m_document;  // the file as read, rewritten in place
  CString m_strPath;
  bool m_bUnreadable = false;
};
