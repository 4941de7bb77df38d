// The MFC-shaped collections in one include: arrays (array.h), POSITION-walked lists
// (list.h) and maps (map.h).
#pragma once

#include "platform/array.h"
#include "platform/list.h"
#include "platform/map.h"
