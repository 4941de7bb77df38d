// The grid's <cells> block in the form file: the column order, the heading default, the column
// defaults and every heading, body and tail cell that differs from its defaults, one element a
// line. Texts are XML-escaped on the way out; the parser gives them back as they were.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MirrowCtrl.h"
#include "XMLData.h"

namespace {

// Numbers of the layout read as the format always read them: leading digits, 0 for none.
long ToLong(const CString& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Adds name="value" and a trailing space, so that attributes can be strung together. Escaping
// happens here, so callers pass plain text.
void Attribute(std::string& list, const char* name, const CString& value) {
  list += name;
  list += "=\"";
  list += CXMLData::EscapeAttribute(value).str();
  list += "\" ";
}

void Attribute(std::string& list, const char* name, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  Attribute(list, name, CString(text));
}

// A cell with no property at all, flags included: what the store merges a stored cell into.
void Blank(CUGCell& cell) {
  cell.ClearAll();
  cell.SetPropertyFlags(0);
  cell.SetPropertyFlagsEx(0);
}

// A missing color gives an empty text, so two cells without a color compare as equal and no
// pointer needs testing at the comparison.
CString ColorText(const CColorRes* color) { return color ? color->ToPropertyString() : CString(); }

// Which element a node is; the work cell starts from the cell it names.
enum class Element { kNone, kColumn, kCell, kHeadingDefault, kColDefault, kGridDefault };

// Names are matched exactly; an unknown one gives kNone, which LoadXMLChild skips, so extra
// elements do no harm to the load.
Element ElementOf(const CString& name) {
  static const struct {
    const char* name;
    Element element;
  } kElements[] = {{"column", Element::kColumn},
                   {"cell", Element::kCell},
                   {"headingdefault", Element::kHeadingDefault},
                   {"coldefault", Element::kColDefault},
                   {"griddefault", Element::kGridDefault}};
  for (const auto& entry : kElements)
    if (name == entry.name) return entry.element;
  return Element::kNone;
}

}  // namespace

int CMirrowCtrl::SaveXMLChild(CFile& file, int indent) {
  CXMLData::WriteString(file, "<cells>\r\n", indent);
  // Lists the data column shown at each position from left to right: "2,0,1" means that the first
  // position shows data column 2.
  std::string order = "<column>";
  for (int i = 0; i < m_nCols; ++i) {
    if (i) order += ",";
    order += std::to_string(GetColTranslation(i));
  }
  order += "</column>\r\n";
  CXMLData::WriteString(file, order.c_str(), indent + 1);

  CUGCell cell;
  GetHeadingDefault(&cell);
  SaveCellAttrib(file, indent, cell, "headingdefault", 0, 0, 0);
  // Here i is a position on screen, not a data column as in the cell loops below, because column
  // defaults are fetched by position.
  for (int i = 0; i < m_nCols; ++i) {
    GetColDefault(i, &cell);
    SaveCellAttrib(file, indent, cell, "coldefault", i, 0, 0);
  }
  // Cells are kept by data column, which is what "col" names: a layout read back puts each cell
  // in its data column before AfterLoad restores the order of the columns.
  for (long row = -m_nHeadRows; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      // The same work cell serves for each read, so without this the properties of the previous
      // cell would be saved again for a cell that lacks them.
      Blank(cell);
      m_CellStore.GetCell(col, row, &cell);
      SaveCellAttrib(file, indent, cell, "cell", col, row, 0);
    }
  }
  // Tail rows count from 0 like body rows, so the last argument has to mark them or the two would
  // be mixed up on loading.
  for (long row = 0; row < m_nTailRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      Blank(cell);
      m_CellStore.GetCellTail(col, row, &cell);
      SaveCellAttrib(file, indent, cell, "cell", col, row, 1);
    }
  }
  CXMLData::WriteString(file, "</cells>\r\n", indent);
  return CCtrlBindableBase::SaveXMLChild(file, indent);
}

// Gathers the attributes worth saving into one list, measured against the defaults the cell would
// otherwise take, and writes the element only if the list has something in it.
void CMirrowCtrl::SaveCellAttrib(CFile& file, int indent, CUGCell& cell, const char* element, int col, long row,
                                 int tail) {
  const std::string name = element;
  const bool isDefault = name == "coldefault" || name == "headingdefault";
  CUGCell reference;
  // Defaults are compared with the grid default, heading and tail cells with the heading default,
  // and body cells with the default of their column.
  if (isDefault) {
    GetGridDefault(&reference);
  } else if (tail || row < 0) {
    GetHeadingDefault(&reference);
  } else {
    // The cell is named by data column but its default is found by position, so the order is
    // searched: with the order 2,0,1, data column 2 takes the default at position 0.
    int position = col;
    for (int i = 0; i < GetNumberCols(); ++i)
      if (GetColTranslation(i) == col) position = i;
    GetColDefault(position, &reference);
  }

  std::string list;
  // Text, mask and label are written whenever they are set, even if equal to the default; most of
  // the later attributes are compared first.
  if (cell.IsPropertySet(UGCELL_TEXT_SET)) Attribute(list, "text", cell.GetText());
  if (cell.IsPropertySet(UGCELL_MASK_SET)) Attribute(list, "mask", cell.GetMask());
  // The spelling "lable" is part of the file format: LoadXMLChild looks for the same word, and
  // changing it would lose the labels of saved forms.
  if (cell.IsPropertySet(UGCELL_LABEL_SET)) Attribute(list, "lable", cell.GetLabelText());
  if (cell.IsPropertySet(UGCELL_ALIGNMENT_SET) && cell.GetAlignment() != reference.GetAlignment())
    Attribute(list, "alignment", cell.GetAlignment());
  if (name == "coldefault") Attribute(list, "width", GetRealColWidth(col));
  if (cell.IsPropertySet(UGCELL_JOIN_SET)) {
    int isStart = 0, colOffset = 0;
    long rowOffset = 0;
    cell.GetJoinInfo(&isStart, &colOffset, &rowOffset);
    char join[64];
    // The three numbers are the start flag, the column offset and the row offset, in the order in
    // which LoadXMLChild scans them.
    std::snprintf(join, sizeof join, "%d,%d,%ld", isStart, colOffset, rowOffset);
    Attribute(list, "join", join);
  }
  if (cell.IsPropertySetEx(UGCELLEX_TEXTCOLORRES_SET) && cell.GetTextColorRes() &&
      ColorText(cell.GetTextColorRes()) != ColorText(reference.GetTextColorRes()))
    Attribute(list, "forecolor", ColorText(cell.GetTextColorRes()));
  // Fonts are measured against the grid's own zoomed font, not the reference cell, so a cell that
  // merely carries the grid's font adds nothing.
  if (cell.IsPropertySetEx(UGCELLEX_FONTRES_SET) && cell.GetFontRes() &&
      cell.GetFontRes()->ToPropertyString() != m_ZoomFont.ToPropertyString())
    Attribute(list, "font", cell.GetFontRes()->ToPropertyString());
  if (cell.IsPropertySetEx(UGCELLEX_BACKCOLORRES_SET) && cell.GetBackColorRes() &&
      ColorText(cell.GetBackColorRes()) != ColorText(reference.GetBackColorRes()))
    Attribute(list, "backcolor", ColorText(cell.GetBackColorRes()));
  if (cell.IsPropertySet(UGCELL_CELLTYPE_SET) &&
      (cell.GetCellType() != reference.GetCellType() || cell.GetReadOnly() != reference.GetReadOnly())) {
    // A type of -1 cannot be told from no type, so it is saved as 0, which loading turns back into
    // -1. If that cell is read-only nothing is written, because loading a 0 would make it
    // editable.
    if (cell.GetCellType() >= 0)
      Attribute(list, "celltype", cell.GetCellType());
    else if (!cell.GetReadOnly())
      Attribute(list, "celltype", 0L);
  }
  // A start of 0, an end of -1 and a step of 1 are taken as the normal case and left out of the
  // file.
  if (cell.GetStartIndex() != 0) Attribute(list, "startindex", cell.GetStartIndex());
  if (cell.GetEndIndex() != -1) Attribute(list, "endindex", cell.GetEndIndex());
  if (cell.GetIncIndex() != 1) Attribute(list, "incindex", cell.GetIncIndex());
  // Heading rows start at the default row height; only a row sized otherwise is written.
  if (name == "cell" && row < 0 && !tail && -row <= static_cast<long>(m_GI->m_topHdgHeights.size())) {
    // Heading heights are stored from the row nearest the body upward: row -1 is entry 0 and row
    // -2 entry 1.
    const int height = m_GI->m_topHdgHeights[static_cast<std::size_t>(-row - 1)];
    if (height != m_nDefRowHeight) Attribute(list, "height", height);
  }
  if (cell.IsPropertySet(UGCELL_PARAM_SET)) Attribute(list, "param", cell.GetParam());
  if (cell.IsPropertySet(UGCELL_BORDER_SET)) Attribute(list, "border", cell.GetBorder());
  // A column default always has its width; other elements only what they differ in.
  if (list.empty()) return;

  // Only the element name and two numbers go through this fixed buffer; cell texts of any length
  // are added to the string afterwards.
  char head[96];
  std::snprintf(head, sizeof head, "<%s col=\"%d\"  row=\"%ld\" ", element, col, row);
  std::string line = head + list;
  if (tail) line += " tail=\"1\"";
  line += "/>\n";
  CXMLData::WriteString(file, line.c_str(), indent + 1);
}

int CMirrowCtrl::LoadXMLChild(orvex::XmlNode node) {
  CCtrlBindableBase::LoadXMLChild(node);
  orvex::XmlNode cells = node.GetFirstChildElement("cells");
  // A form without a <cells> block keeps the grid as it is; the base class has read its own part
  // by then.
  if (cells.IsNull()) return 0;
  CUGCell cell;
  bool sizedHeading = false;
  for (orvex::XmlNode child = cells.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const Element element = ElementOf(child.GetNodeName());
    if (element == Element::kNone) continue;
    if (element == Element::kColumn) {
      const CString text = child.GetText();
      // Reads "2,0,1" as 2, 0 and 1: each number ends at its comma, and the list ends at the last
      // one. The order is only collected here, since the cells that follow are still placed by
      // data column.
      for (const char* p = text.c_str(); *p;) {
        m_arrLoadedColOrder.push_back(static_cast<int>(std::strtol(p, nullptr, 10)));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
      }
      continue;
    }
    const bool needsCol = element == Element::kCell || element == Element::kColDefault;
    // An element that does not say which cell or column it means is dropped, as a missing number
    // would otherwise read as 0 and overwrite the first one.
    if ((needsCol && !child.HasAttribute("col")) || (element == Element::kCell && !child.HasAttribute("row"))) continue;
    const int col = needsCol ? GetColTranslation(static_cast<int>(ToLong(child.GetAttribute("col")))) : 0;
    const long row = element == Element::kCell ? ToLong(child.GetAttribute("row")) : 0;
    Blank(cell);
    // Starting from what the grid holds now means that attributes absent from the file keep their
    // present values. A grid default starts blank instead.
    switch (element) {
      case Element::kCell: GetCell(col, row, &cell); break;
      case Element::kHeadingDefault: GetHeadingDefault(&cell); break;
      case Element::kColDefault: GetColDefault(col, &cell); break;
      default: break;
    }
    // These three are not properties of the cell. They are kept aside, whatever order the
    // attributes come in, until the cell is complete.
    int width = -1, height = 0, tail = 0;
    for (const orvex::XmlNode& attribute : child.GetAttributes()) {
      const CString name = attribute.GetNodeName();
      const CString value = attribute.GetNodeValue();
      if (name == "text") {
        cell.SetText(value);
      } else if (name == "mask") {
        cell.SetMask(value);
      } else if (name == "lable") {
        cell.SetLabelText(value);
      } else if (name == "alignment") {
        cell.SetAlignment(static_cast<short>(ToLong(value)));
      } else if (name == "width") {
        width = static_cast<int>(ToLong(value));
      } else if (name == "join") {
        int isStart = 0, colOffset = 0, rowOffset = 0;
        // Numbers missing from the text stay 0, as set above: "1,2" gives start 1, column offset 2
        // and row offset 0.
        std::sscanf(value.c_str(), "%d,%d,%d", &isStart, &colOffset, &rowOffset);
        cell.SetJoinInfo(isStart, colOffset, rowOffset);
      } else if (name == "forecolor" || name == "backcolor") {
        CColorRes color;
        color.FromPropertyString(value);
        if (name == "forecolor")
          cell.SetTextColor(color);
        else
          cell.SetBackColor(color);
      } else if (name == "font") {
        CFontRes font, zoomed;
        font.FromPropertyString(value);
        // The font is scaled to the current zoom before it goes into the cell, so that a layout
        // read while zoomed matches the rest of the grid.
        font.GetZoomFont(zoomed, m_zoom);
        cell.SetFont(&zoomed);
      } else if (name == "celltype") {
        const int type = static_cast<int>(ToLong(value));
        // Read-only is not saved as such but follows from the type: 5 and everything above 6 are
        // read-only, while 6 and the types below 5 can be edited.
        cell.SetReadOnly(type == 5 || type > 6);
        cell.SetCellType(type == 0 ? -1 : type);
      } else if (name == "startindex") {
        cell.SetStartIndex(static_cast<int>(ToLong(value)));
      } else if (name == "endindex") {
        cell.SetEndIndex(static_cast<int>(ToLong(value)));
      } else if (name == "incindex") {
        cell.SetIncIndex(static_cast<int>(ToLong(value)));
      } else if (name == "height") {
        height = static_cast<int>(ToLong(value));
      } else if (name == "param") {
        cell.SetParam(ToLong(value));
      } else if (name == "border") {
        cell.SetBorder(static_cast<short>(ToLong(value)));
      } else if (name == "tail") {
        tail = static_cast<int>(ToLong(value));
      }
    }
    switch (element) {
      case Element::kCell:
        SetCell(col, row, &cell, tail ? 1 : 0);
        // The call stands before the || so that it runs for each sized row; the other way round,
        // the first success would keep later rows from getting their height. A result of 0 means
        // that the height was taken.
        if (row < 0 && height > 0) sizedHeading = SetTH_RowHeight(static_cast<int>(row), height) == 0 || sizedHeading;
        break;
      case Element::kHeadingDefault: SetHeadingDefault(&cell); break;
      case Element::kColDefault:
        SetColDefault(col, &cell);
        // The width belongs to the column, not to its default cell, so it needs a call of its own.
        SetColWidth(col, width);
        break;
      case Element::kGridDefault: SetGridDefault(&cell); break;
      default: break;
    }
  }
  // The heading is as high as its rows together.
  if (sizedHeading) {
    // Added up once after all elements are read, since any row may have changed: rows of 20 and 30
    // make a heading of 50. Only then are the child windows laid out again.
    int total = 0;
    for (int height : m_GI->m_topHdgHeights) total += height;
    m_GI->m_topHdgHeight = total;
    AdjustComponentSizes();
  }
  return 1;
}
