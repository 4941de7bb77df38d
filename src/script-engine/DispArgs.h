// The argument lists of the Active Scripting engine: a call's DISPPARAMS read into native
// variables by format letters, and native values built into a new DISPPARAMS.
#pragma once

#include <cstdarg>

#include "platform/oleauto.h"

// Reads the arguments (first first) into the destinations that follow in `values`,
// one per converting letter of `format`. A by-reference argument is read as the value it
// designates. Nonzero when the arguments fit the format.
int ParseDispParams(const DISPPARAMS* params, const char* format, va_list values);
int ParseDispParamsList(const DISPPARAMS* params, const char* format, ...);

// Fills `params` with a new argument array (last first) made of `self` (when given) and the
// native values of the format; 0 when a letter cannot be built (the list is then empty).
// FreeDispParams releases what it made.
int BuildDispParams(DISPPARAMS* params, const VARIANT* self, const char* format, va_list values);
void FreeDispParams(DISPPARAMS* params);
