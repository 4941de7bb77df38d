/*
 * Reads chart definitions from an XML file into one static table and finds them by name, whatever
 * the case of the letters. The first look-up loads the file; each FUNC element becomes one
 * definition, and its children are handed to a reader for their kind. One list owns the
 * definitions while the map and the ordered array hold plain pointers to them, so all three are
 * filled and cleared together. A pointer from GetPropData therefore lasts only until Exit or
 * InitFrom.
 */
#include "indicators/VantrelData.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "XMLParser.h"
#include "platform/messagebox.h"
#include "platform/path.h"

int CVantrelData::m_bInit = 0;
std::vector<std::unique_ptr<CChartPropData>> CVantrelData::m_owned;
std::map<CString, CChartPropData*> CVantrelData::m_mapAnalProp;
std::vector<CChartPropData*> CVantrelData::m_arrAnalProp;

namespace {

// Makes the key of the name map. Storing and finding must both go through it, or names that differ
// only in case would miss each other. MakeUpper changes its own string, hence the copy.
CString Upper(const CString& text) {
  CString upper = text;
  return upper.MakeUpper();
}

bool Is(const orvex::XmlNode& node, const char* name) { return node.GetNodeName().CompareNoCase(name) == 0; }

CString Attribute(const orvex::XmlNode& node, const char* name) { return node.GetAttribute(name, true); }

// Reads the leading digits and stops at the first other character: "12px" gives 12, and a text
// without digits gives 0.
int ReadInt(const CString& text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }
double ReadReal(const CString& text) { return std::strtod(text, nullptr); }

// Every element child of a node, in document order.
template <class F>
void EachElement(orvex::XmlNode node, F f) {
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (child.GetNodeType() == orvex::XML_NODE_ELEMENT) f(child);
}

}  // namespace

void CVantrelData::Init() {
  if (m_bInit) return;
  Load(orvex::path::Join(CMemoryImpl::GetI18NDir(), "ChartAnal.xml"));
}

void CVantrelData::InitFrom(const char* path) {
  // Drops the earlier table first, so definitions of two files never mix.
  Exit();
  Load(path);
}

void CVantrelData::Load(const char* path) {
  // Set before the file is opened: a file that cannot be read leaves an empty table, and later
  // look-ups do not try it again until Exit clears the flag.
  m_bInit = 1;
  CXMLParser parser;
  if (!parser.Open(path, 1)) return;
  ReadXML(parser.GetRoot());
}

void CVantrelData::Exit() {
  if (!m_bInit) return;
  m_bInit = 0;
  // The plain pointers go before their owner, so neither container is left pointing at a freed
  // definition.
  m_mapAnalProp.clear();
  m_arrAnalProp.clear();
  m_owned.clear();
}

CChartPropData* CVantrelData::GetPropData(const CString& name) {
  // Loads the table on first use; callers need no set-up of their own. An unknown name gives
  // nullptr.
  Init();
  const auto found = m_mapAnalProp.find(Upper(name));
  return found == m_mapAnalProp.end() ? nullptr : found->second;
}

void CVantrelData::SetPropData(const CChartPropData* def) {
  if (!def) return;
  const auto found = m_mapAnalProp.find(Upper(def->m_strName));
  // Copies over the stored definition in place, so pointers already handed out stay valid and show
  // the new values. A name that is not in the table is ignored, and a definition passed back as
  // itself needs no copy.
  if (found != m_mapAnalProp.end() && found->second != def) *found->second = *def;
}

void CVantrelData::ReadXML(orvex::XmlNode root) {
  EachElement(root, [](orvex::XmlNode func) {
    if (!Is(func, "FUNC")) return;
    const CString name = Attribute(func, "TEXT");
    // A FUNC without a name could not be looked up, so it is reported and skipped while the rest
    // of the file is still read.
    if (name.IsEmpty()) {
      ::MessageBox(nullptr, "FUNC require NAME attribute", nullptr, MB_OK);
      return;
    }
    auto def = std::make_unique<CChartPropData>();
    def->m_strName = name;
    ProcessProp(func, def.get());
    // When a name comes twice, the later definition takes the map entry, but both stay in the
    // array: after "rsi" and "RSI" a look-up finds the second.
    m_mapAnalProp[Upper(name)] = def.get();
    m_arrAnalProp.push_back(def.get());
    // The move comes last because it empties `def`, and the two lines above still need its
    // pointer.
    m_owned.push_back(std::move(def));
  });
}

void CVantrelData::ProcessProp(orvex::XmlNode element, CChartPropData* def) {
  if (!def) return;
  EachElement(element, [def](orvex::XmlNode child) {
    struct Text {
      const char* name;
      CString CChartPropData::*field;
    };
    // Children whose whole text goes straight into one member. A further plain text element needs
    // only a row here.
    static constexpr Text kTexts[] = {{"ANALTYPE", &CChartPropData::m_strAnalType},
                                      {"GRPTYPE", &CChartPropData::m_strGrpType},
                                      {"XAXISTYPE", &CChartPropData::m_strXAxisType},
                                      {"WHICHDATA", &CChartPropData::m_strWhichData},
                                      {"FILE", &CChartPropData::m_strFile}};
    for (const Text& text : kTexts)
      if (Is(child, text.name)) {
        def->*text.field = child.GetText();
        return;
      }
    struct Group {
      const char* name;
      void (*read)(orvex::XmlNode, CChartPropData*);
      CString CChartPropData::*label;
    };
    // Children with a structure of their own. The readers share one signature, so the TEXT label
    // is handled once below for all four.
    static constexpr Group kGroups[] = {
        {"FORMULAR", &CVantrelData::ProcessFormular, &CChartPropData::m_strFormularText},
        {"CHARTPROPERTY", &CVantrelData::ProcessChartProp, &CChartPropData::m_strChartPropText},
        {"FILLCOLOR", &CVantrelData::ProcessFillColor, &CChartPropData::m_strFillColorText},
        {"BASELINES", &CVantrelData::ProcessBaseLine, &CChartPropData::m_strBaseLinesText}};
    for (const Group& group : kGroups)
      if (Is(child, group.name)) {
        const CString label = Attribute(child, "TEXT");
        group.read(child, def);
        def->*group.label = label;
        return;
      }
    if (Is(child, "REMARK")) ProcessRemark(child, def);
  });
}

void CVantrelData::ProcessFormular(orvex::XmlNode element, CChartPropData* def) {
  // Counts the ARG elements stored so far. The lambda runs once per child, so the count lives
  // outside it and is captured by reference.
  int k = 0;
  EachElement(element, [def, &k](orvex::XmlNode child) {
    const CString text = child.GetText();
    if (Is(child, "ARGTYPE")) {
      // Decimal is tried first and hexadecimal only when that gives 0: "12" stays 12, while "0x1F"
      // stops at the x, gives 0 and is read again as 31.
      long v = std::strtol(text, nullptr, 10);
      if (v == 0) v = std::strtol(text, nullptr, 16);
      def->m_nArgType = static_cast<unsigned>(v);
    } else if (Is(child, "ARG")) {
      // A definition holds five arguments; further ones are ignored.
      if (k < CChartPropData::kMaxArgs) {
        def->m_strArgText[k] = Attribute(child, "TEXT");
        // The same text is kept in both forms: "2.5" is stored as the integer 2 and the real 2.5.
        def->m_nArg[k] = ReadInt(text);
        def->m_dArg[k] = ReadReal(text);
        ++k;
      }
    } else if (Is(child, "MATYPE")) {
      // The two lists are matched by position when the selected type is looked up, so LIST and
      // VALUE need the same number of entries. StrSplit appends, so a second MATYPE would extend
      // the lists.
      StrSplit(def->m_arrMaTypeList, Attribute(child, "LIST"), ",");
      StrSplit(def->m_arrMaTypeValue, Attribute(child, "VALUE"), ",");
      def->m_strMaType = text;
      def->m_strMaTypeText = Attribute(child, "TEXT");
    } else if (Is(child, "PRICETYPE")) {
      StrSplit(def->m_arrPriceTypeList, Attribute(child, "LIST"), ",");
      StrSplit(def->m_arrPriceTypeValue, Attribute(child, "VALUE"), ",");
      def->m_strPriceType = text;
      def->m_strPriceTypeText = Attribute(child, "TEXT");
    }
    // Stored after each child, so a FORMULAR without element children leaves the count as it was.
    def->m_nArgCnt = k;
  });
}

void CVantrelData::ProcessChartProp(orvex::XmlNode element, CChartPropData* def) {
  // The list is emptied first, so a repeated CHARTPROPERTY replaces the earlier lines instead of
  // adding to them.
  def->m_arrSubGraph.RemoveAll();
  // Each SUBGRAPH starts from what the one before it left.
  CGraphLineProp line;
  EachElement(element, [def, &line](orvex::XmlNode child) {
    if (!Is(child, "SUBGRAPH")) return;
    // `line` is changed in place and a copy of it is added. If the first SUBGRAPH sets LINEWIDTH 2
    // and the second has none, the second line is 2 wide as well.
    ProcessSubGraph(child, &line);
    def->m_arrSubGraph.Add(line);
  });
}

void CVantrelData::ProcessSubGraph(orvex::XmlNode element, CGraphLineProp* line) {
  EachElement(element, [line](orvex::XmlNode child) {
    const CString label = Attribute(child, "TEXT");
    const CString visibleText = Attribute(child, "VISIBLE");
    // A missing attribute means visible, but one that is present and empty reads as 0. Only COLOR1
    // and COLOR2 use the result; the VISIBLE element below goes by its own text.
    const int visible = visibleText.IsEmpty() && !child.HasAttribute("VISIBLE", true) ? 1 : ReadInt(visibleText);
    const CString text = child.GetText();
    if (Is(child, "NAME")) {
      line->m_strName = text;
    } else if (Is(child, "VISIBLE")) {
      // A text other than TRUE or FALSE leaves the flag as the line before had it.
      if (text.CompareNoCase("TRUE") == 0) line->m_bVisible = 1;
      else if (text.CompareNoCase("FALSE") == 0) line->m_bVisible = 0;
    } else if (Is(child, "TITLE")) {
      line->m_strTitle = text;
      line->m_strTitleText = label;
    } else if (Is(child, "PYTHON")) {
      line->m_strPython = text;
    } else if (Is(child, "LINETYPE")) {
      line->m_nLineType = ReadInt(text);
      line->m_strLineTypeText = label;
    } else if (Is(child, "LINEWIDTH")) {
      line->m_nLineWidth = ReadInt(text);
      line->m_strLineWidthText = label;
    } else if (Is(child, "DRAWTYPE")) {
      line->m_nDrawType = ReadInt(text);
      line->m_strDrawTypeText = label;
    } else if (Is(child, "COLOR1")) {
      line->m_clrColor1.FromString(text);
      line->m_strColor1Text = label;
      line->m_bColor1Used = visible;
    } else if (Is(child, "COLOR2")) {
      line->m_clrColor2.FromString(text);
      line->m_strColor2Text = label;
      line->m_bColor2Used = visible;
    }
  });
}

void CVantrelData::ProcessFillColor(orvex::XmlNode element, CChartPropData* def) {
  def->m_arrFillColor.RemoveAll();
  EachElement(element, [def](orvex::XmlNode child) {
    const CString label = Attribute(child, "TEXT");
    if (Is(child, "SUBCOLOR")) {
      CFillColor band;
      band.m_strText = label;
      // Without a FILL attribute the band gets 1; with one, its number counts, so an empty FILL
      // gives 0.
      band.m_nFill = child.HasAttribute("FILL", true) ? ReadInt(Attribute(child, "FILL")) : 1;
      band.m_clrColor.FromString(child.GetText());
      def->m_arrFillColor.Add(band);
    } else if (Is(child, "UPLIMIT")) {
      def->m_nUpLimit = ReadInt(child.GetText());
      def->m_strUpLimitText = label;
    } else if (Is(child, "DNLIMIT")) {
      def->m_nDnLimit = ReadInt(child.GetText());
      def->m_strDnLimitText = label;
    }
  });
}

void CVantrelData::ProcessBaseLine(orvex::XmlNode element, CChartPropData* def) {
  def->m_arrBaseLine.RemoveAll();
  EachElement(element, [def](orvex::XmlNode child) {
    if (!Is(child, "SUBLINE")) return;
    // Each SUBLINE starts from the defaults, unlike a SUBGRAPH, so nothing carries over from the
    // line before.
    CBaseLineProp line;
    ProcessSubLine(child, &line);
    def->m_arrBaseLine.Add(line);
  });
}

void CVantrelData::ProcessSubLine(orvex::XmlNode element, CBaseLineProp* line) {
  EachElement(element, [line](orvex::XmlNode child) {
    const CString label = Attribute(child, "TEXT");
    const CString text = child.GetText();
    if (Is(child, "TITLE")) {
      line->m_strTitle = text;
      line->m_strTitleText = label;
    } else if (Is(child, "VALUE")) {
      line->m_dValue = ReadReal(text);
      line->m_strValueText = label;
    } else if (Is(child, "LINETYPE")) {
      line->m_nLineType = ReadInt(text);
      line->m_strLineTypeText = label;
    } else if (Is(child, "LINEWIDTH")) {
      line->m_nLineWidth = ReadInt(text);
      line->m_strLineWidthText = label;
    } else if (Is(child, "COLOR")) {
      line->m_clrColor.FromString(text);
      line->m_strColorText = label;
    }
  });
}

void CVantrelData::ProcessRemark(orvex::XmlNode element, CChartPropData* def) {
  def->m_arrRemark.RemoveAll();
  EachElement(element, [def](orvex::XmlNode child) {
    if (!Is(child, "SUB")) return;
    CColorRes color;
    // A remark without a COLOR attribute is black.
    color.FromString(child.HasAttribute("COLOR", true) ? Attribute(child, "COLOR") : CString("#000000"));
    CRemarkProp remark;
    remark.m_strText = child.GetText();
    remark.m_clrColor = color;
    // As with the fill flag, a missing attribute counts as 1 and an empty one as 0.
    remark.m_nVisible = child.HasAttribute("VISIBLE", true) ? ReadInt(Attribute(child, "VISIBLE")) : 1;
    def->m_arrRemark.Add(remark);
  });
}

void CVantrelData::StrSplit(CStringArray& out, const CString& text, const CString& separator) {
  // Only the first character of the separator counts; an empty separator means a comma.
  const char sep = separator.IsEmpty() ? ',' : separator[0];
  int start = 0;
  // The loop runs one step past the last character, so the end of the text closes the last piece
  // like a separator. Empty pieces are dropped: "SMA,,EMA" adds "SMA" and "EMA". Existing entries
  // of `out` are kept.
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && text[i] != sep) continue;
    if (i > start) out.Add(text.Mid(start, i - start));
    start = i + 1;
  }
}
