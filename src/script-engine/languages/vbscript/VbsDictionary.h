// Scripting.Dictionary: items by key in the order they were added. Keys are texts (compared as
// CompareMode says), numbers (by value), dates, Empty, Null or objects (by identity); reading the
// item of a key not there adds the key with an Empty item, as the language's dictionaries do.
#pragma once

#include "VbsObject.h"

namespace vbs {

// A new dictionary (one reference for the caller).
IDispatch* NewDictionary();

}  // namespace vbs
