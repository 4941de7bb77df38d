// What the controls of this library draw from image lists beyond ImageList_Draw: the washed-out
// look of a disabled tool-bar button, and the check-box state images of trees and lists.
#pragma once

#include "platform/imagelist.h"

namespace orvex::controls {

// The image in light grey, for a disabled button that has no disabled-image list.
BOOL DrawImageDisabled(HIMAGELIST list, int index, HDC dc, int x, int y);

// Three state images of `size` pixels: 0 empty, 1 unchecked box, 2 checked box.
HIMAGELIST CreateCheckBoxImages(int size);

}  // namespace orvex::controls
