// CRawElement: a child element the chart could not turn into an object (a graph of a kind this
// build does not draw, an indicator the catalog lacks). It keeps the element as it was read and
// writes it back in its place, so that saving a form never drops what it could not show.
#pragma once

#include <string>
#include <vector>

#include "PropertyObject.h"

class CRawElement : public CPropertyObject {
 public:
  explicit CRawElement(orvex::XmlNode element);

  CString GetPropertyOpenTag(int idx) override;
  CString GetPropertyCloseTag() override;
  void WriteDataExtra(CFile& file, int indent) override;
  int ReadDataHook(orvex::XmlNode) override { return 1; }

 private:
  // The element's inner lines, each with its depth below the element.
  struct Line {
    int depth;
    CString text;
  };
  void Collect(orvex::XmlNode node, int depth);

  CString m_strOpen;
  CString m_strClose;
  std::vector<Line> m_lines;
};
