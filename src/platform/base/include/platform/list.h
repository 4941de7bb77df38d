// CList and its named forms: a doubly linked list walked with POSITION values (GetHeadPosition,
// GetNext, ...) as the translated code expects. A POSITION is the node itself, so it stays
// valid while other elements are added or removed.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CList {
 public:
  explicit CList(INT_PTR blockSize = 10) {}
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  TYPE& GetHead() { return Need(m_head)->data; }
  const TYPE& GetHead() const { return Need(m_head)->data; }
  TYPE& GetTail() { return Need(m_tail)->data; }
  const TYPE& GetTail() const { return Need(m_tail)->data; }

  TYPE RemoveHead() {
    Node* node = Need(m_head);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }
  TYPE RemoveTail() {
    Node* node = Need(m_tail);
    TYPE value = node->data;
    Unlink(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return Pos(LinkAfter(nullptr, element)); }
  POSITION AddTail(ARG_TYPE element) { return Pos(LinkAfter(m_tail, element)); }
  void AddHead(const CList* other) {
    for (Node* n = other ? other->m_tail : nullptr; n; n = n->prev) AddHead(n->data);
  }
  void AddTail(const CList* other) {
    for (Node* n = other ? other->m_head : nullptr; n; n = n->next) AddTail(n->data);
  }
  void RemoveAll() {
    while (m_head) Unlink(m_head);
  }

  POSITION GetHeadPosition() const { return Pos(m_head); }
  POSITION GetTailPosition() const { return Pos(m_tail); }
  // Returns the element at `position` and moves `position` on (NULL after the last).
  TYPE& GetNext(POSITION& position) {
    Node* node = Need(At(position));
    position = Pos(node->next);
    return node->data;
  }
  const TYPE& GetNext(POSITION& position) const {
    Node* node = Need(At(position));
    position = Pos(node->next);
    return node->data;
  }
  TYPE& GetPrev(POSITION& position) {
    Node* node = Need(At(position));
    position = Pos(node->prev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& position) const {
    Node* node = Need(At(position));
    position = Pos(node->prev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Need(At(position))->data; }
  const TYPE& GetAt(POSITION position) const { return Need(At(position))->data; }
  void SetAt(POSITION position, ARG_TYPE element) { Need(At(position))->data = element; }
  void RemoveAt(POSITION position) { Unlink(Need(At(position))); }

  // A NULL position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE element) {
    Node* node = At(position);
    return Pos(LinkAfter(node ? node->prev : nullptr, element));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE element) {
    Node* node = At(position);
    return Pos(LinkAfter(node ? node : m_tail, element));
  }

  // First element equal to `value` after `startAfter` (from the head when NULL).
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* node = startAfter ? At(startAfter)->next : m_head;
    for (; node; node = node->next) {
      if (node->data == value) return Pos(node);
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return Pos(node);
  }

 private:
  struct Node {
    Node* prev;
    Node* next;
    TYPE data;
  };

  static POSITION Pos(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* At(POSITION position) { return reinterpret_cast<Node*>(position); }
  Node* Need(Node* node) const {
    if (!node) orvex::ContainerIndexFault("CList", -1, m_count);
    return node;
  }

  Node* LinkAfter(Node* before, ARG_TYPE element) {
    Node* node = new Node{before, before ? before->next : m_head, TYPE(element)};
    (node->prev ? node->prev->next : m_head) = node;
    (node->next ? node->next->prev : m_tail) = node;
    ++m_count;
    return node;
  }
  void Unlink(Node* node) {
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    --m_count;
    delete node;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

class CPtrList : public CList<void*, void*> {
 public:
  using CList::CList;
};
class CStringList : public CList<CString, const CString&> {
 public:
  using CList::CList;
};
