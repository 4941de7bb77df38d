/*
 * Holds the display settings of a date scale: a background colour and a box switch for the left
 * and right end labels, and six settings for each of the levels year, month, week and time.
 * InitProperty registers them all by name, so that they can be read and written as text. The level
 * settings share two templates, GetPart and SetPart, which are instantiated once for each pair of
 * level and part.
 */
#include "XScalePropNode.h"

#include "ChartMath.h"

// Four box settings come first, then six names a level in the order scale, grid, line type, line
// colour, line width, text colour. LINECOLORMONTH, for instance, is at 4 + 6 + 3 = 13. The order
// is that of registration in InitProperty, so a new setting belongs in both places.
const char* const CXScalePropNode::kNames[28] = {
    "BGCOLORLEFT",   "BOXLEFT",        "BGCOLORRIGHT",   "BOXRIGHT",      "SCALEYEAR",     "GRIDYEAR",
    "LINETYPEYEAR",  "LINECOLORYEAR",  "LINEWIDTHYEAR",  "TEXTCOLORYEAR", "SCALEMONTH",    "GRIDMONTH",
    "LINETYPEMONTH", "LINECOLORMONTH", "LINEWIDTHMONTH", "TEXTCOLORMONTH", "SCALEWEEK",    "GRIDWEEK",
    "LINETYPEWEEK",  "LINECOLORWEEK",  "LINEWIDTHWEEK",  "TEXTCOLORWEEK", "SCALETIME",     "GRIDTIME",
    "LINETYPETIME",  "LINECOLORTIME",  "LINEWIDTHTIME",  "TEXTCOLORTIME"};

CXScalePropNode::CXScalePropNode() {
  m_clrLeftBox.FromID(24);
  m_clrRightBox.FromID(24);
  for (CLevel& level : m_level) {
    level.lineColor.FromID(27);
    level.textColor.FromID(28);
  }
  // The week level starts switched off, unlike whatever the other levels have as their default.
  m_level[kWeek].scale = 0;
  SetName("SCALEPROP");
  // Must follow the default colours, because the box colours are turned into property text at this
  // moment.
  InitProperty();
}

CXScalePropNode::~CXScalePropNode() = default;

// Level and part are template arguments because a property is registered with plain member
// function pointers, which have no room for saying which field is meant. The switch handles five
// parts by name and leaves the text colour to its default branch.
template <int L, int P>
CString CXScalePropNode::GetPart() {
  const CLevel& level = m_level[L];
  switch (P) {
    case kScale: return CString::Formatted("%d", level.scale);
    case kGrid: return CString::Formatted("%d", level.grid);
    case kLineType: return CString::Formatted("%d", level.lineType);
    case kLineColor: return level.lineColor.ToPropertyString();
    case kLineWidth: return CString::Formatted("%d", level.lineWidth);
    default: return level.textColor.ToPropertyString();
  }
}

// The counterpart of GetPart: its cases must cover the same fields, or a setting would be written
// to one field and read from another.
template <int L, int P>
void CXScalePropNode::SetPart(const CString& text) {
  CLevel& level = m_level[L];
  switch (P) {
    case kScale: level.scale = vantrel::ToInt(text); break;
    case kGrid: level.grid = vantrel::ToInt(text); break;
    case kLineType: level.lineType = vantrel::ToInt(text); break;
    case kLineColor: level.lineColor.FromString(text); break;
    case kLineWidth: level.lineWidth = vantrel::ToInt(text); break;
    default: level.textColor.FromString(text); break;
  }
}

template <int L>
void CXScalePropNode::AppendLevel(const char* suffix) {
  // A CString makes the + below join text; two plain character pointers can't be added. The joined
  // names have to equal those in kNames, as "GRID" and "WEEK" give GRIDWEEK.
  const CString s(suffix);
  AppendProperty(PROP_SWITCH, "SCALE" + s, &CXScalePropNode::GetPart<L, kScale>, &CXScalePropNode::SetPart<L, kScale>);
  AppendProperty(PROP_SWITCH, "GRID" + s, &CXScalePropNode::GetPart<L, kGrid>, &CXScalePropNode::SetPart<L, kGrid>);
  AppendProperty(PROP_INT, "LINETYPE" + s, &CXScalePropNode::GetPart<L, kLineType>,
                 &CXScalePropNode::SetPart<L, kLineType>);
  AppendProperty(PROP_COLOR, "LINECOLOR" + s, &CXScalePropNode::GetPart<L, kLineColor>,
                 &CXScalePropNode::SetPart<L, kLineColor>);
  AppendProperty(PROP_INT, "LINEWIDTH" + s, &CXScalePropNode::GetPart<L, kLineWidth>,
                 &CXScalePropNode::SetPart<L, kLineWidth>);
  AppendProperty(PROP_COLOR, "TEXTCOLOR" + s, &CXScalePropNode::GetPart<L, kTextColor>,
                 &CXScalePropNode::SetPart<L, kTextColor>);
}

void CXScalePropNode::InitProperty() {
  // The four box settings are registered with their present value as text and a setter, while the
  // levels below pass a getter that reads the field when asked.
  AppendProperty(PROP_COLOR, "BGCOLORLEFT", m_clrLeftBox.ToPropertyString(), &CXScalePropNode::SetPropBgColorLeft);
  AppendProperty(PROP_SWITCH, "BOXLEFT", CString::Formatted("%d", m_bBoxLeft), &CXScalePropNode::SetPropBoxLeft);
  AppendProperty(PROP_COLOR, "BGCOLORRIGHT", m_clrRightBox.ToPropertyString(), &CXScalePropNode::SetPropBgColorRight);
  AppendProperty(PROP_SWITCH, "BOXRIGHT", CString::Formatted("%d", m_bBoxRight), &CXScalePropNode::SetPropBoxRight);
  AppendLevel<kYear>("YEAR");
  AppendLevel<kMonth>("MONTH");
  AppendLevel<kWeek>("WEEK");
  AppendLevel<kTime>("TIME");
}

void CXScalePropNode::SetPropBoxLeft(const CString& text) { m_bBoxLeft = vantrel::ToInt(text); }
void CXScalePropNode::SetPropBoxRight(const CString& text) { m_bBoxRight = vantrel::ToInt(text); }
