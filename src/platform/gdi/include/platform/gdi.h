// Drawing for the whole system: the flat device-context interface with its Windows names
// (gdiapi.h), the MFC-shaped object owners (gdiobject.h) and CDC (dc.h). Surfaces, printer DCs
// and the font alias table have their own headers.
#pragma once

#include "platform/dc.h"
#include "platform/gdiapi.h"
#include "platform/gdiobject.h"
