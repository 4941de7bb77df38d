// The drawing-tool kinds by number. Every kind is a CTrendLineBase that carries its number; a
// kind with drawing of its own takes its place in this table.
#include "tools/TrendLineAndrewsPF.h"
#include "tools/TrendLineArrow.h"
#include "tools/TrendLineBuy.h"
#include "tools/TrendLineCross.h"
#include "tools/TrendLineCycle.h"
#include "tools/TrendLineEquidistant.h"
#include "tools/TrendLineFibo.h"
#include "tools/TrendLineGann.h"
#include "tools/TrendLineHori.h"
#include "tools/TrendLinePen.h"
#include "tools/TrendLineRect.h"
#include "tools/TrendLineRegression.h"
#include "tools/TrendLineSpeed.h"
#include "tools/TrendLineText.h"
#include "tools/TrendLineTriangle.h"
#include "tools/TrendLineTwoPoint.h"
#include "tools/TrendLineVert.h"

namespace {

// Ties a kind's number to the function that builds it.
struct ToolKind {
  int type;
  CTrendLineBase* (*create)();
};

// Gives each class a plain function of the same signature, so that different constructors fit into
// one constant table. Kind needs a default constructor and must convert to CTrendLineBase*.
template <class Kind>
CTrendLineBase* Make() {
  return new Kind;
}

// Each number should match the m_nObjType that the class sets for itself, as with 701 in
// CTrendLineHori. The numbers have gaps: 721 has no row. Rows 703 and 900 build the same class,
// and since create takes no argument, the new object cannot tell which of the two was asked for.
constexpr ToolKind kKinds[] = {
    {701, Make<CTrendLineHori>},
    {702, Make<CTrendLineVert>},
    {703, Make<CTrendLineCross>},
    {704, Make<CTrendLineTwoPoint>},
    {705, Make<CTrendLineEllipse>},
    {706, Make<CTrendLineRect>},
    {707, Make<CTrendLineFiboFan>},
    {708, Make<CTrendLineFiboArc>},
    {709, Make<CTrendLineFiboRetrace>},
    {710, Make<CTrendLineCycle>},
    {711, Make<CTrendLineSRArc>},
    {712, Make<CTrendLineSRFan>},
    {713, Make<CTrendLineFiboTimeZone>},
    {714, Make<CTrendLineFiboBox>},
    {715, Make<CTrendLineUpArrow>},
    {716, Make<CTrendLineDownArrow>},
    {717, Make<CTrendLineLRL>},
    {718, Make<CTrendLineStdDevChannel>},
    {719, Make<CTrendLineGannLine>},
    {720, Make<CTrendLineGannFan>},
    {722, Make<CTrendLineGannGrid>},
    {723, Make<CTrendLineTrione>},
    {724, Make<CTrendLineQuadrant>},
    {725, Make<CTrendLineSRLines>},
    {726, Make<CTrendLineStdErrChannel>},
    {727, Make<CTrendLineRaffChannel>},
    {728, Make<CTrendLineEquidistant>},
    {729, Make<CTrendLineTriangle>},
    {730, Make<CTrendLineAndrewsPF>},
    {731, Make<CTrendLinePen>},
    {732, Make<CTrendLineText>},
    {733, Make<CTrendLineBuy>},
    {734, Make<CTrendLineSell>},
    // The cross indicator's line is the cross line.
    {900, Make<CTrendLineCross>},
};

}  // namespace

namespace vantrel {

// Scans the table in order, so the first row wins if a number appears twice. An unlisted number
// such as 721 gives nullptr, which callers must expect. Otherwise the result is a fresh object
// from new on every call.
CTrendLineBase* NewTrendLine(int type) {
  for (const ToolKind& kind : kKinds)
    if (kind.type == type) return kind.create();
  return nullptr;
}

}  // namespace vantrel
