// The grid library's control entry points: CreateFormControl makes the form grid
// ("Grid.Mirrow.1") and hands out its script type; DestroyFormControl deletes a grid made that
// way. ProgIDs compare byte for byte.
#pragma once

#include "TypeImpl.h"

extern "C" {
ITypeImpl* CreateFormControl(const char* progId);
void DestroyFormControl(const char* progId, ITypeImpl* control);
}
