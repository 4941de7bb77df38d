// IFeedwell: a data source as bound controls, fields, forms and the real-time controls see it. A
// data source is a form control (CFeedwellImpl) holding input and output records of named fields
// read from a definition; it sends its input records as a request, fills its output records from
// the reply and tells the controls subscribed to it (IBindable) that its fields changed. Fields
// name it in their full name ("source.record.field").
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class IField;
class IBindable;
class ILivetick;
class IParser;
class CParseInfo;
class CRecordInfo;

// Told after a reply filled the source (receive) or after a failed request (error).
using FEEDWELL_CALLBACK = void (*)(class IFeedwell* source, void* data);

// The operations in their fixed slot order; keep it. Those after IsLivetick that a plain
// stand-in has no use for answer "nothing done" by default.
class IFeedwell {
 public:
  // Open marks the source as waiting for a reply; Close ends it (also after a reply).
  virtual BOOL Open() { return FALSE; }
  virtual BOOL Close() { return FALSE; }
  // A field by its full name ("source.record.field"), or by "record.field" or its bare name
  // within this source; null when the source has no such field.
  virtual IField* GetField(const char* name) = 0;
  // direction: 0 the first page, > 0 the next page, < 0 the previous page. FALSE when nothing
  // was sent.
  virtual BOOL SendAndReceive(int reserved, int direction) { return FALSE; }
  // on non-zero: the control is told of every update of this source until it unsubscribes
  // (on zero). Subscribing twice keeps one entry.
  virtual void Subscribe(IBindable* bindable, int on) = 0;
  virtual void AddOnReceiveCallBack(FEEDWELL_CALLBACK callback, void* data) {}
  virtual void AddOnErrorCallBack(FEEDWELL_CALLBACK callback, void* data) {}
  virtual CString GetFeedwellName() = 0;
  // The source's input and output records; owned by the source.
  virtual CParseInfo* GetParseInfo() = 0;
  // Sorts every field of the field's record by the field's values; ascending 1 or 0.
  virtual BOOL SortRecord(IField* field, int ascending) { return FALSE; }
  // Sorts the record by its field at the index.
  virtual BOOL SortRecord(CRecordInfo* record, int fieldIndex, int ascending) { return FALSE; }
  virtual void SetError(DWORD code, const char* text) {}
  // Hooks a real-time control that registers this source's row keys; each hooked control is
  // asked (SendRegRealPacket). Hooking one twice keeps one entry; null drops them all.
  virtual void SetLivetick(ILivetick* livetick) {}
  virtual void UpdateFieldReal(int full) {}
  // Non-zero for a source fed by real-time pushes: values written through it count as pushes.
  virtual int IsLivetick() = 0;
  virtual void SetIsLivetick(int livetick) {}
  // The next update of the bound controls redraws everything, not just changed values.
  virtual void SetIsNeedFullUpdate(int full) {}
  // Keys of the next and previous page; an empty key means there is no such page.
  virtual void SetNextKey(const char* key) {}
  virtual void SetPrevKey(const char* key) {}
  // A value the field refuses (validation pattern); logged and reported as the source's error.
  virtual void ValidError(IField* field, const char* value) {}
  // The process-wide parser of the source's kind, for real-time registration and pushes.
  virtual IParser* GetRealtimeParser() { return nullptr; }
  // Builds the records and fields from the definition element; non-zero on success.
  virtual int ProcessIODefinition(const char* path) { return 0; }
  // Makes the fields of a record from its definition element; non-zero on success.
  virtual int MakeFiled(CRecordInfo* record, void* element) { return 0; }
  // A good reply filled the output records / a request failed (error code and text are set).
  virtual void OnReceived() {}
  virtual void OnError() {}
  virtual void UpdateField() {}
  virtual IField* AddField(CRecordInfo* record, const char* name, int type) { return nullptr; }
  // Asks the real-time controls that use this source to register (on 1) or drop their keys.
  virtual void SendRegRealPacket(int on) {}
  virtual int getType(std::u16string& out) { return 0; }
  virtual int setType(const std::u16string& text) { return 0; }
  virtual int getDefFile(std::u16string& out) { return 0; }
  virtual int setDefFile(const std::u16string& text) { return 0; }
  virtual int getOpenMode(std::u16string& out) { return 0; }
  virtual int setOpenMode(const std::u16string& text) { return 0; }
  virtual int getAutoSubmit(std::u16string& out) { return 0; }
  virtual int setAutoSubmit(const std::u16string& text) { return 0; }
  virtual int getAutoClear(std::u16string& out) { return 0; }
  virtual int setAutoClear(const std::u16string& text) { return 0; }
  virtual int getShowLogMessage(std::u16string& out) { return 0; }
  virtual int setShowLogMessage(const std::u16string& text) { return 0; }
  // After the fixed slots: unhooks one real-time control (it is going), leaving the others.
  virtual void RemoveLivetick(ILivetick* livetick) {}
  // The data the source holds is no longer live (the trading connection was lost) until fresh
  // data arrives: its controls show it greyed meanwhile, and a request does not clear it.
  virtual void SetStale(int stale) {}
  virtual int IsStale() { return 0; }
  // The connection is back: a source whose out-of-date data is on screen (greyed) asks again what
  // it asked last, with the same inputs (one that never asked stays quiet). Non-zero: it asked.
  virtual int AskAgainIfStale() { return 0; }

 protected:
  // A data source is a control: its library destroys it through the control's destructor.
  ~IFeedwell() = default;
};

// A real-time update control as a data source reaches it: (re)registers its keys.
class ILivetick {
 public:
  virtual int RegisterKeys(int on) = 0;

 protected:
  ~ILivetick() = default;
};
