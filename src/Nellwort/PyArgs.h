// Argument lists of the Python engine: a call's tuple converted to native variables by format
// letters, and tuples built from native values. One table of letters serves both directions.
#pragma once

#include <cstdarg>

#include "PythonRuntime.h"

// Fills the destinations the letters designate from the tuple; 1 when the call matches the
// format. A failed conversion stops the walk (earlier destinations keep what was written) and
// leaves no Python error set.
int ParseTupleV(PyObject* args, const char* format, va_list destinations);
int ParseTuple(PyObject* args, const char* format, ...);

// Fills every slot of `tuple` (which must have exactly one slot per letter, plus one for a
// self object): self first with a new reference when given, then one object per letter.
// 0 on a letter that does not build; slots not reached hold None.
int BuildTupleV(PyObject* tuple, PyObject* self, const char* format, va_list values);

// The host's integer conversion of a script value: ints (bools among them) and anything with
// an integer conversion (floats truncated), never texts. False leaves no Python error set.
bool PyToInteger(PyObject* value, long long& result);
