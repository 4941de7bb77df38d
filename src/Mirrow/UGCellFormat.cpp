/*
 * Registers run-time class information for CUGCellFormat, which derives from CObject.
 */
#include "UGCellFormat.h"

IMPLEMENT_DYNAMIC(CUGCellFormat, CObject)
