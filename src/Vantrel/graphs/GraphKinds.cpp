/*
 * Makes graph objects and analysis functions available by name at run time. A macro stamps out a
 * pair of C-linkage functions per graph kind, one that creates and one that destroys, and a
 * constant table ties each pair to its name. FindGraphKind and FindAnalysis search their tables
 * from the front for an exact match and return null when there is none.
 */
#include "graphs/GraphKinds.h"

#include <cstring>
#include <new>

#include "graphs/GraphBaseLine.h"
#include "graphs/GraphCandle.h"
#include "graphs/GraphCandlePattern.h"
#include "graphs/GraphCandleVolume.h"
#include "graphs/GraphEventSignal.h"
#include "graphs/GraphIchimokuLine.h"
#include "graphs/GraphIndustryUpDown.h"
#include "graphs/GraphLine.h"
#include "graphs/GraphPointAndFigure.h"
#include "graphs/GraphReverseCurve.h"
#include "graphs/GraphSysTrade.h"
#include "graphs/GraphThreeLineBreak.h"
#include "graphs/GraphTower.h"
#include "graphs/GraphVolumeAtPrice.h"

// Each kind is exported as CreateGraph<kind> and DestroyGraph<kind>; the table below names the
// same functions, and only those.
#define VANTREL_GRAPH_KIND(Kind, Class)                                          \
  extern "C" CGraphBase* Create##Kind() { return new (std::nothrow) Class; }     \
  extern "C" void Destroy##Kind(CGraphBase* graph) { delete graph; }

// The first line yields CreateGraphCandle and DestroyGraphCandle. A new kind needs a line here and
// an entry in kKinds, or FindGraphKind will not find it. Creation returns null when the object's
// memory cannot be had, so callers must test the result. Destruction goes through a base pointer,
// which requires a virtual destructor in CGraphBase; a null pointer is harmless to delete.
VANTREL_GRAPH_KIND(GraphCandle, CGraphCandle)
VANTREL_GRAPH_KIND(GraphStick, CGraphStick)
VANTREL_GRAPH_KIND(GraphLine, CGraphLine)
VANTREL_GRAPH_KIND(GraphMultiLine, CGraphMultiLine)
VANTREL_GRAPH_KIND(GraphOfflineIndicator, CGraphOfflineIndicator)
VANTREL_GRAPH_KIND(GraphBaseLine, CGraphBaseLine)
VANTREL_GRAPH_KIND(GraphCurPrice, CGraphCurPrice)
VANTREL_GRAPH_KIND(GraphPointAndFigure, CGraphPointAndFigure)
VANTREL_GRAPH_KIND(GraphCandleVolume, CGraphCandleVolume)
VANTREL_GRAPH_KIND(GraphIchimokuLine, CGraphIchimokuLine)
VANTREL_GRAPH_KIND(GraphReverseCurve, CGraphReverseCurve)
VANTREL_GRAPH_KIND(GraphEventSignal, CGraphEventSignal)
VANTREL_GRAPH_KIND(GraphIndustryUpDown, CGraphIndustryUpDown)
VANTREL_GRAPH_KIND(GraphCandlePattern, CGraphCandlePattern)
VANTREL_GRAPH_KIND(GraphThreeLineBreak, CGraphThreeLineBreak)
VANTREL_GRAPH_KIND(GraphTower, CGraphTower)
VANTREL_GRAPH_KIND(GraphVolumeAtPrice, CGraphVolumeAtPrice)
VANTREL_GRAPH_KIND(GraphSysTrade, CGraphSysTrade)

// The equi-volume graph is the candle-volume class drawing boxes from high to low.
extern "C" CGraphBase* CreateGraphEquiVolume() {
  // Held by its own class and not as CGraphBase, because SetMode has to be called before the
  // object is handed out.
  CGraphCandleVolume* graph = new (std::nothrow) CGraphCandleVolume;
  if (graph) graph->SetMode(2);
  return graph;
}
extern "C" void DestroyGraphEquiVolume(CGraphBase* graph) { delete graph; }

namespace vantrel {

namespace {

// Each row must pair the two functions of one kind. GraphCandleVolume and GraphEquiVolume share a
// class and differ only in the mode set on creation.
const GraphKind kKinds[] = {
    {"GraphCandle", &CreateGraphCandle, &DestroyGraphCandle},
    {"GraphStick", &CreateGraphStick, &DestroyGraphStick},
    {"GraphLine", &CreateGraphLine, &DestroyGraphLine},
    {"GraphMultiLine", &CreateGraphMultiLine, &DestroyGraphMultiLine},
    {"GraphOfflineIndicator", &CreateGraphOfflineIndicator, &DestroyGraphOfflineIndicator},
    {"GraphBaseLine", &CreateGraphBaseLine, &DestroyGraphBaseLine},
    {"GraphCurPrice", &CreateGraphCurPrice, &DestroyGraphCurPrice},
    {"GraphPointAndFigure", &CreateGraphPointAndFigure, &DestroyGraphPointAndFigure},
    {"GraphCandleVolume", &CreateGraphCandleVolume, &DestroyGraphCandleVolume},
    {"GraphEquiVolume", &CreateGraphEquiVolume, &DestroyGraphEquiVolume},
    {"GraphIchimokuLine", &CreateGraphIchimokuLine, &DestroyGraphIchimokuLine},
    {"GraphReverseCurve", &CreateGraphReverseCurve, &DestroyGraphReverseCurve},
    {"GraphEventSignal", &CreateGraphEventSignal, &DestroyGraphEventSignal},
    {"GraphIndustryUpDown", &CreateGraphIndustryUpDown, &DestroyGraphIndustryUpDown},
    {"GraphCandlePattern", &CreateGraphCandlePattern, &DestroyGraphCandlePattern},
    {"GraphThreeLineBreak", &CreateGraphThreeLineBreak, &DestroyGraphThreeLineBreak},
    {"GraphTower", &CreateGraphTower, &DestroyGraphTower},
    {"GraphVolumeAtPrice", &CreateGraphVolumeAtPrice, &DestroyGraphVolumeAtPrice},
    {"GraphSysTrade", &CreateGraphSysTrade, &DestroyGraphSysTrade},
};

struct Analysis {
  const char* name;
  ANAL_FUNC function;
};

const Analysis kAnalyses[] = {
    {"Anal_SimpleCopy", &Anal_SimpleCopy},
    {"Anal_Python", &Anal_Python},
    {"Anal_MA", &Anal_MA},
    {"Anal_SysTrade", &Anal_SysTrade},
    {"Anal_UserIndicator", &Anal_UserIndicator},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. strcmp makes the match case-sensitive, and a null name is tested before it, as strcmp
// cannot take one.
const GraphKind* FindGraphKind(const char* name) {
  for (const GraphKind& kind : kKinds)
    if (name && std::strcmp(kind.name, name) == 0) return &kind;
  return nullptr;
}

// Hands back the function itself and not the table entry; the caller has to test for null before
// calling it.
ANAL_FUNC FindAnalysis(const char* name) {
  for (const Analysis& analysis : kAnalyses)
    if (name && std::strcmp(analysis.name, name) == 0) return analysis.function;
  return nullptr;
}

}  // namespace vantrel
