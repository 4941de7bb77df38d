// The graph kinds and analysis functions the chart library offers, by name. A graph element or an
// indicator definition names them; only the names in these tables can be made or called, so a
// file can never choose an arbitrary function of the library. Each kind and function is also
// exported under its own name ("CreateGraphCandle", "Anal_SimpleCopy") for other libraries.
#pragma once

#include "graphs/GraphBase.h"

namespace vantrel {

struct GraphKind {
  const char* name;
  CGraphBase* (*create)();
  void (*destroy)(CGraphBase*);
};

// The kind of that name (exact case), or null.
const GraphKind* FindGraphKind(const char* name);
// The analysis function of that name (exact case), or null.
ANAL_FUNC FindAnalysis(const char* name);

}  // namespace vantrel

extern "C" {
int Anal_SimpleCopy(CGraphBase* graph, int* from);
int Anal_Python(CGraphBase* graph, int* from);
int Anal_MA(CGraphBase* graph, int* from);
int Anal_SysTrade(CGraphBase* graph, int* from);
int Anal_UserIndicator(CGraphBase* graph, int* from);
}
