// The objects of VBScript's run time that scripts reach through IDispatch (regular expressions
// and their matches, dictionaries): members found by name without case, calls that raise the
// language's errors as exceptions of the dispatch interface, and the enumerator For Each walks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "VbsValue.h"

namespace vbs {

class Interpreter;

// What an object a script made keeps of the interpreter that made it: the interpreter clears it
// as it goes, so an object that outlives it stops reaching for it.
struct Owner {
  Interpreter* interpreter = nullptr;
};
using OwnerRef = std::shared_ptr<Owner>;
// True once the script running in the owner's engine has used up its time.
bool OwnerTimeIsUp(const Owner& owner);

// What a script keeps in the objects of its run time (their variables, a dictionary's entries,
// the matches of an expression, the code it compiles) counts against the script memory bound in
// the share of the script that makes it, as its strings and arrays do: past the bound it gets
// "Out of memory" instead. Made while no script counts (for a host), nothing is counted.
void* CountedBlock(std::size_t bytes);  // raises error 7 when the share may not hold it
void FreeCountedBlock(void* block);

template <class T>
struct CountedAllocator {
  using value_type = T;
  CountedAllocator() = default;
  template <class U>
  CountedAllocator(const CountedAllocator<U>&) {}
  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) Raise(7);
    return static_cast<T*>(CountedBlock(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) { FreeCountedBlock(block); }
  template <class U>
  bool operator==(const CountedAllocator<U>&) const {
    return true;
  }
};
template <class T>
using CountedVector = std::vector<T, CountedAllocator<T>>;
using CountedText = std::basic_string<char16_t, std::char_traits<char16_t>, CountedAllocator<char16_t>>;

// Bytes counted for as long as it lives, for memory held where no block counts it.
class Charge {
 public:
  Charge() = default;
  explicit Charge(std::size_t bytes);  // raises error 7 when the share may not hold them
  Charge(Charge&& other) noexcept : m_share(other.m_share), m_bytes(other.m_bytes) { other.m_bytes = 0; }
  Charge& operator=(Charge&&) = delete;
  ~Charge();

 private:
  unsigned m_share = 0;
  long long m_bytes = 0;
};

// The arguments of one dispatch call, first first; by-reference values are read through and
// arguments left out count as not given.
class CallArgs {
 public:
  CallArgs(DISPPARAMS* params, WORD flags);
  std::size_t Count() const { return m_count; }
  bool Given(std::size_t index) const;
  // The argument; "Argument not optional" when it was left out, "Wrong number of arguments"
  // when there are fewer.
  const VARIANT& operator[](std::size_t index) const;
  // The value a property put or put-by-reference assigns.
  const VARIANT& PutValue() const;
  // Raises "Wrong number of arguments" unless the count is within the bounds.
  void Expect(std::size_t least, std::size_t most) const;

 private:
  DISPPARAMS* m_params;
  std::size_t m_count = 0;
  const VARIANT* m_put = nullptr;
};

// The value a dispatch interface carries for a missing argument.
Var Missing();
bool IsMissing(const VARIANT& value);

// What every dispatch object of the run time shares: one count, IUnknown and IDispatch (and an
// interface of its own, by which the interpreter knows its own objects), no type information.
class DispatchObject : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;

  // The objects themselves are counted blocks.
  static void* operator new(std::size_t bytes) { return CountedBlock(bytes); }
  static void operator delete(void* block) { FreeCountedBlock(block); }

 protected:
  explicit DispatchObject(const IID* own = nullptr) : m_own(own) {}
  virtual ~DispatchObject() = default;
  // The last reference went (the count still reads 1): by default the object goes.
  virtual void LastRelease() { delete this; }

  ULONG m_refs = 1;

 private:
  const IID* m_own;
};

// The object of its own interface `iid`, or null.
template <class T>
T* OwnObject(IDispatch* object, REFIID iid) {
  void* found = nullptr;
  if (!object || object->QueryInterface(iid, &found) != S_OK || !found) return nullptr;
  auto* own = static_cast<T*>(static_cast<DispatchObject*>(found));
  own->Release();  // the caller holds the object
  return own;
}

class AutomationObject : public DispatchObject {
 public:
  struct Member {
    const char16_t* name;  // lower case
    DISPID id;
  };

  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 protected:
  explicit AutomationObject(std::span<const Member> members) : m_members(members) {}
  // Runs a member (id from the table); the language's errors are thrown as Error. `result` is
  // what a get or a call gives.
  virtual void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) = 0;

  static bool IsGet(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
  static bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

 private:
  std::span<const Member> m_members;
};

// An error as a dispatch interface reports it.
void FillException(const Error& error, EXCEPINFO* exception);

// A value holding a new enumerator over `values` (what a DISPID_NEWENUM get gives).
Var EnumeratorOf(std::vector<Var> values);

}  // namespace vbs
