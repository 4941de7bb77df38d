// Drawing objects behind the handles. A handle is a slot number plus a generation, so a stale
// or foreign handle is recognised and refused. Objects are reference counted: the handle holds
// one reference and each DC that has the object selected (or saved) holds another, so deleting a
// selected object frees it once the DC lets go.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/gdiapi.h"

namespace gdi {

class Object {
 public:
  explicit Object(DWORD type) : m_type(type) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  DWORD Type() const { return m_type; }
  HGDIOBJ Handle() const { return m_handle; }
  bool IsStock() const { return m_stock; }
  void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  friend HGDIOBJ Register(Object* obj, bool stock);
  friend bool Unregister(HGDIOBJ handle);
  DWORD m_type;
  HGDIOBJ m_handle = nullptr;
  bool m_stock = false;
  std::atomic<int> m_refs{1};
};

// Takes the object's first reference and gives it a handle. Stock objects are never freed.
HGDIOBJ Register(Object* obj, bool stock = false);
// Drops the handle's reference; false for unknown handles. Stock handles stay.
bool Unregister(HGDIOBJ handle);
// The live object behind a handle, or nullptr.
Object* Find(HGDIOBJ handle);

template <typename T>
T* Lookup(HGDIOBJ handle) {
  Object* obj = Find(handle);
  return obj && T::Accepts(obj->Type()) ? static_cast<T*>(obj) : nullptr;
}

// A counted reference to an object.
template <typename T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* obj) : m_obj(obj) { if (m_obj) m_obj->AddRef(); }
  Ref(const Ref& other) : Ref(other.m_obj) {}
  Ref(Ref&& other) noexcept : m_obj(std::exchange(other.m_obj, nullptr)) {}
  ~Ref() { if (m_obj) m_obj->Release(); }
  Ref& operator=(Ref other) { std::swap(m_obj, other.m_obj); return *this; }
  T* get() const { return m_obj; }
  T* operator->() const { return m_obj; }
  T& operator*() const { return *m_obj; }
  explicit operator bool() const { return m_obj != nullptr; }

 private:
  T* m_obj = nullptr;
};

}  // namespace gdi
