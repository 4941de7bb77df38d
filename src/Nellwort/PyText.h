// Text between Python and the host: host texts are UTF-8; bytes that are not UTF-8 travel as
// escaped surrogates and come back unchanged.
#pragma once

#include "PythonRuntime.h"
#include "platform/cstring.h"

// A new str of the text (a null text gives the empty str); null only when out of memory.
PyObject* TextToPy(const char* text);
PyObject* TextToPy(const CString& text);
// The object's str() text. False (with no Python error left set) when str() raised.
bool PyToText(PyObject* object, CString& text);
// Like PyToText, but the str() error stays set for the caller to report or pass on.
bool PyToTextKeepError(PyObject* object, CString& text);
