// CDragPayload: the texts the designer drags onto bound controls, "FIELD=<handle>" and
// "RECORD=<handle>" (clipboard format 128). The handle is a number from an in-process table,
// never an address: a dropped text counts only when it names an object that a drag source of
// this process registered for that kind, so a text from anywhere else binds nothing.
#pragma once

#include "platform/cstring.h"

class CRecordInfo;
class IField;

class CDragPayload {
 public:
  // Registers the object for the drag about to start; the payload text to drag.
  static CString MakeField(IField* field);
  static CString MakeRecord(CRecordInfo* record);
  // The object a dropped value (the text after "=") names; null unless it is a live handle of
  // that kind.
  static IField* ResolveField(const char* value);
  static CRecordInfo* ResolveRecord(const char* value);
  // Forgets every handle of the object; owners call it before deleting fields and records.
  static void Revoke(const void* object);
};
