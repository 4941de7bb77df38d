// Cursors of our own pixels. LoadCursor (platform/input.h) gives the standard shapes for their
// ids; any other name is a cursor resource "<name>.cursor" of a library (platform/resource.h),
// loaded once and shared, or NULL when there is none. CreateCursor takes monochrome AND and XOR
// planes as Windows does (rows padded to 16 bits). SetCursor(NULL) hides the pointer until the
// next cursor is set.
#pragma once

#include "platform/types.h"

HCURSOR CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane);
// Shared cursors (standard and resource ones) are kept: TRUE and nothing else.
BOOL DestroyCursor(HCURSOR cursor);
