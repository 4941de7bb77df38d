/*
 * Fills a dialog's caption and controls with texts from an XML file named after the dialog.
 * LoadDialogTexts walks the children of the root element, finds the control each ITEM names and
 * has ApplyFunction set its text or refill its list.
 */
#include "ThessalDialog/DialogTexts.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "platform/array.h"
#include "platform/stdcontrols.h"
#include "platform/xmldocument.h"

namespace {

// The parts of a text between commas, empty ones included.
CStringArray SplitAtComma(const CString& text) {
  // "A,,B" gives "A", "" and "B"; an empty text gives one empty part, not none.
  CStringArray parts;
  int start = 0;
  for (int comma; (comma = text.Find(',', start)) >= 0; start = comma + 1) parts.Add(text.Mid(start, comma - start));
  parts.Add(text.Mid(start));
  return parts;
}

// The caller picks the messages, so one routine serves combo boxes and list boxes.
void FillList(HWND control, UINT reset, UINT add, const CString& text) {
  ::SendMessage(control, reset, 0, 0);
  const CStringArray parts = SplitAtComma(text);
  for (INT_PTR i = 0; i < parts.GetSize(); ++i)
    ::SendMessage(control, add, 0, reinterpret_cast<LPARAM>(parts[i].GetString()));
}

void ApplyFunction(HWND target, const CString& function, const CString& text) {
  // Function names must match exactly, case included, unlike the element and attribute names; an
  // unknown one changes nothing.
  if (function == "SetWindowText") ::SetWindowText(target, text);
  else if (function == "CommboText") FillList(target, CB_RESETCONTENT, CB_ADDSTRING, text);
  else if (function == "ListBixText") FillList(target, LB_RESETCONTENT, LB_ADDSTRING, text);
}

}  // namespace

namespace orvex {

bool LoadDialogTexts(HWND dialog, const char* dialogName) {
  const CString path = CMemoryImpl::GetI18NDir() + "/" + (dialogName ? dialogName : "") + ".xml";
  XmlDocument document;
  if (!document.Load(path)) return false;
  // TEXT and FUNCTION carry over from one item to the next until an item sets them again.
  long id = -1;
  CString text, function;
  for (XmlNode child = document.GetDocumentElement().GetFirstChildElement(); child;
       child = child.GetNextSiblingElement()) {
    if (child.GetNodeName().CompareNoCase("ITEM") == 0) {
      for (const XmlNode& attribute : child.GetAttributes()) {
        const CString name = attribute.GetNodeName();
        // IDs are hexadecimal: "3E8" is control 1000.
        if (name.CompareNoCase("ID") == 0) id = std::strtol(attribute.GetNodeValue(), nullptr, 16);
        else if (name.CompareNoCase("TEXT") == 0) text = attribute.GetNodeValue();
        else if (name.CompareNoCase("FUNCTION") == 0) function = attribute.GetNodeValue();
      }
    }
    if (id == -1) continue;
    // ID 0 stands for the dialog itself, so SetWindowText then sets its caption.
    const HWND target = id == 0 ? dialog : ::GetDlgItem(dialog, static_cast<int>(id));
    if (!target) continue;
    ApplyFunction(target, function, text);
    // The ID is used up once applied, so the next item must name its own control even when it
    // reuses the text or function.
    id = -1;
  }
  return true;
}

}  // namespace orvex
