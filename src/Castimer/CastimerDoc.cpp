/*
 * Opening a document only records its path; no file is read.
 */
#include "CastimerDoc.h"

IMPLEMENT_DYNCREATE(CCastimerDoc, CDocument)

BOOL CCastimerDoc::OnOpenDocument(LPCSTR path) {
  m_strPath = path ? path : "";
  return TRUE;
}
