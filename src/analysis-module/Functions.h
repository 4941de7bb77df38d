// The module functions of Quendle, each taking the positional argument tuple.
#pragma once

#include "Series.h"

namespace quendle {

#define QUENDLE_FUNCTION(Name) PyObject* Name(PyObject* module, PyObject* args);
// Element-wise, selection and crossing functions.
QUENDLE_FUNCTION(Iff)
QUENDLE_FUNCTION(Max)
QUENDLE_FUNCTION(Min)
QUENDLE_FUNCTION(Max3)
QUENDLE_FUNCTION(Min3)
QUENDLE_FUNCTION(Sqrt)
QUENDLE_FUNCTION(Pow)
QUENDLE_FUNCTION(Log)
QUENDLE_FUNCTION(Log10)
QUENDLE_FUNCTION(Sin)
QUENDLE_FUNCTION(Cos)
QUENDLE_FUNCTION(Tan)
QUENDLE_FUNCTION(Atan)
QUENDLE_FUNCTION(Floor)
QUENDLE_FUNCTION(Cross)
QUENDLE_FUNCTION(CrossUnder)
// Window and indicator functions.
QUENDLE_FUNCTION(Lowest)
QUENDLE_FUNCTION(Highest)
QUENDLE_FUNCTION(Ma)
QUENDLE_FUNCTION(Ema)
QUENDLE_FUNCTION(Wma)
QUENDLE_FUNCTION(Accum)
QUENDLE_FUNCTION(Std)
QUENDLE_FUNCTION(Corr)
QUENDLE_FUNCTION(Ref)
QUENDLE_FUNCTION(BarSince)
QUENDLE_FUNCTION(HighestBars)
QUENDLE_FUNCTION(LowestBars)
QUENDLE_FUNCTION(HhvBars)
QUENDLE_FUNCTION(LlvBars)
QUENDLE_FUNCTION(Mid)
QUENDLE_FUNCTION(CppSar)
QUENDLE_FUNCTION(ZigZag)
QUENDLE_FUNCTION(SigGen)
QUENDLE_FUNCTION(Trend)
QUENDLE_FUNCTION(Reverse)
// One-pass indicators behind Hexlow's formulas.
QUENDLE_FUNCTION(Rsi)
QUENDLE_FUNCTION(Macd)
QUENDLE_FUNCTION(Bbands)
QUENDLE_FUNCTION(Stoch)
// Loaders of the module's price series.
QUENDLE_FUNCTION(SetData)
QUENDLE_FUNCTION(LoadDataCsv)
QUENDLE_FUNCTION(FromFile)
// array(n, fill = 0.0)
QUENDLE_FUNCTION(Array)
#undef QUENDLE_FUNCTION

// The module's series attribute of that name (borrowed), or null.
ChartDataObject* ModuleSeries(PyObject* module, const char* name);

}  // namespace quendle
