// The check of formulas that come from files other users may have written (a form's chart element,
// sheet templates and the chart's template sets). Such a formula runs only when it is an expression
// over the price series, the graph's arguments and the analysis functions: numbers, strings,
// arithmetic, comparisons, boolean operators, calls of those functions and subscripts. Imports,
// attributes, other names and statements are refused before anything of it runs, and so are the
// operations whose cost has no bound: text repeated, joined or formatted, and integers that could
// grow past a few hundred thousand bits. What is left either costs at most a pass over its series
// or is stopped at the script time limit. Formulas the user writes (user indicators, strategies)
// and the catalog's run as written.
#pragma once

#include "platform/cstring.h"

namespace vantrel {

// Empty when the statement built from such a formula may run; otherwise why not, as a sentence
// ("it uses the name \"__import__\", which is no series, argument or analysis function"). Parses
// with the interpreter's own parser and never runs the text; takes the interpreter lock itself.
CString CheckExchangedFormula(const CString& statement);

}  // namespace vantrel
