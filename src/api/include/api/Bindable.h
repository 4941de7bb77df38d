// IBindable: a bound control as data sources and the designer reach it. Data sources subscribe
// the control and call it back when data arrives (UpdateBinded) or a real-time push changed
// fields (UpdateRealBinded); the designer binds and unbinds its items.
#pragma once

class CBindInfo;
class IFeedwell;
class IField;

// The operations in their fixed slot order; keep it.
class IBindable {
 public:
  // Binds every item to the source's field of the same name.
  virtual void SetFeedwell(IFeedwell* source) = 0;
  virtual int GetBindables(CBindInfo& info) = 0;
  // Binds the items, in order, to the fields of the record named by the Record property.
  virtual int SetBind(IFeedwell* source) = 0;
  // 0 for an item the control does not declare; a null field unbinds.
  virtual int SetBind(const char* item, IField* field) = 0;
  virtual IField* GetBind(const char* item) = 0;
  virtual int DeleteBind(IFeedwell* source) = 0;
  virtual int DeleteBind(IField* field) = 0;
  virtual int DeleteBind(const char* item) = 0;
  // New data arrived.
  virtual int UpdateBinded() = 0;
  // Real-time data arrived.
  virtual int UpdateRealBinded(int full) = 0;
  virtual int IsNeedUpdate() = 0;
  virtual void BeforeUpdate() = 0;

 protected:
  // A bindable control is deleted by its library, through the control.
  ~IBindable() = default;
};
