// Host objects in Python: an "ImplPyOject" carries a host object (ITypeImpl*) and shows its
// script type as attributes: properties read and written through the getters and setters
// (UTF-16 text; "i" and "b" typed properties as ints and bools), methods as callables that run
// the host's handler with the call's tuple and the method's format. len() reads "Count",
// items go through ArrGetItem/ArrSetItem.
#pragma once

#include "PythonRuntime.h"

class ITypeImpl;

// Makes the Python types; needs the interpreter lock. False when they cannot be made.
bool CreateHostObjectTypes();

// A new reference; with own set, dropping the last reference deletes the host object.
PyObject* NewHostObject(ITypeImpl* object, bool own);
bool IsHostObject(PyObject* value);
// Null for other values and for a host object detached from its host.
ITypeImpl* GetHostObject(PyObject* value);
// The host is going away: later attribute use raises AttributeError instead of touching it.
void DetachHostObject(PyObject* value);
