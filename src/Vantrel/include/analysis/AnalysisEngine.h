// The analysis engine of a chart sheet: a Python engine of the application in which the
// sheet's indicator expressions run, with every name of the formula module Hexlow imported.
// Each sheet has its own, so the variables one sheet's formulas leave behind never reach another.
// The expression functions bind the graph's price series into it in place (no copy) for the
// length of one run and read each line's result series straight from it.
#pragma once

#include "platform/cstring.h"

class CShChart;
class CSheet;
class IScript;

namespace vantrel {

// A new engine of the chart's application, with the formulas imported; null without one.
IScript* AcquireAnalysisEngine(CShChart* chart);
// Imports the formulas again (a formula may have rebound their names).
void PrepareAnalysisEngine(IScript* engine, CShChart* chart);
// Gives the engine back to the application.
void ReleaseAnalysisEngine(IScript* engine, CShChart* chart);
// Runs a statement in the sheet's engine and reads the text that it left in `variable`; false
// when there is no engine, the statement fails or the variable holds no text.
bool EvaluateText(CSheet* sheet, const CString& statement, const char* variable, CString& text);
// The interpreter's "__main__" module, null while there is no interpreter (borrowed).
void* PythonMainModule();

}  // namespace vantrel
