/*
 * Implements an associative array as an automation object: script values serve as keys and items,
 * kept in the order they were added. Entries live in a list, and a hash index maps each key's
 * comparable form, its KeyId, to its place in that list. Member calls arrive in Call, which
 * handles them there or passes them to ItemMember and KeyMember. List and index must change
 * together, and values taken out are released last, because a release can run a script's
 * Class_Terminate.
 */
#include "VbsDictionary.h"

#include <cwctype>
#include <functional>
#include <list>
#include <unordered_map>

namespace vbs {

namespace {

// kItem is the default member, so d("a") reaches Item. The rest count up from kAdd = 1 to
// kCompareMode = 9, so a name put in the middle renumbers those after it.
enum : DISPID {
  kItem = DISPID_VALUE,
  kAdd = 1,
  kExists,
  kItems,
  kKeys,
  kRemove,
  kRemoveAll,
  kCount,
  kKey,
  kCompareMode,
  kNewEnum = DISPID_NEWENUM,
};

constexpr AutomationObject::Member kMembers[] = {
    {u"item", kItem},     {u"add", kAdd},         {u"exists", kExists}, {u"items", kItems},
    {u"keys", kKeys},     {u"remove", kRemove},   {u"removeall", kRemoveAll}, {u"count", kCount},
    {u"key", kKey},       {u"comparemode", kCompareMode}, {u"_newenum", kNewEnum},
};

// What a key is compared by.
struct KeyId {
  // The kind takes part in equality, so the number 2, the text "2" and a date whose value is 2 are
  // three different keys. Fields a kind does not use must keep their defaults, as the comparison
  // covers all of them.
  enum Kind { Empty, Null, Number, Date, Text, Object } kind = Empty;
  double number = 0;
  CountedText text;
  const void* object = nullptr;
  bool operator==(const KeyId&) const = default;
};

struct KeyHash {
  std::size_t operator()(const KeyId& k) const {
    std::size_t h = std::hash<int>()(k.kind);
    switch (k.kind) {
      case KeyId::Number:
      case KeyId::Date: return h ^ std::hash<double>()(k.number);
      case KeyId::Text: return h ^ std::hash<std::u16string_view>()(std::u16string_view(k.text));
      case KeyId::Object: return h ^ std::hash<const void*>()(k.object);
      default: return h;
    }
  }
};

class Dictionary final : public AutomationObject {
 public:
  Dictionary() : AutomationObject(kMembers) {}

 protected:
  void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) override {
    switch (id) {
      case kItem: return ItemMember(flags, args, result);
      case kAdd:
        args.Expect(2, 2);
        if (m_index.count(IdOf(args[0]))) Raise(457);
        Insert(args[0], Var(args[1]));
        return;
      case kExists:
        args.Expect(1, 1);
        result = Var::Bool(m_index.count(IdOf(args[0])) > 0);
        return;
      case kItems:
      case kKeys: {
        args.Expect(0, 0);
        std::vector<Var> values;
        values.reserve(m_entries.size());
        // List order is the order of adding, so Keys and Items line up: position i in one belongs
        // to position i in the other.
        for (const Entry& e : m_entries) values.push_back(id == kKeys ? e.key : e.item);
        result = ArrayOf(values);
        return;
      }
      case kRemove: {
        args.Expect(1, 1);
        auto found = m_index.find(IdOf(args[0]));
        if (found == m_index.end()) Raise(32811);
        Entry gone = std::move(*found->second);  // released after the dictionary is consistent
        m_entries.erase(found->second);
        m_index.erase(found);
        return;
      }
      case kRemoveAll: {
        args.Expect(0, 0);
        Entries gone;
        gone.swap(m_entries);
        m_index.clear();
        return;
      }
      case kCount:
        if (!IsGet(flags)) Raise(438);
        result = Var::Long(static_cast<LONG>(m_entries.size()));
        return;
      case kKey: return KeyMember(flags, args);
      case kCompareMode:
        if (IsPut(flags)) {
          const LONG mode = ToLong(args.PutValue());
          // The mode may change only while the dictionary is empty, since the index holds ids made
          // under the old mode.
          if (mode < 0 || !m_entries.empty()) Raise(5);
          m_textCompare = mode != 0;
          m_mode = mode;
          return;
        }
        result = Var::Long(m_mode);
        return;
      case kNewEnum: {
        // The enumerator gets its own copy of the keys, so adding or removing entries inside a For
        // Each does not disturb the loop.
        std::vector<Var> keys;
        keys.reserve(m_entries.size());
        for (const Entry& e : m_entries) keys.push_back(e.key);
        result = EnumeratorOf(std::move(keys));
        return;
      }
      default: Raise(438);
    }
  }

 private:
  struct Entry {
    Var key;
    Var item;
  };

  static Var ArrayOf(const std::vector<Var>& values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    if (!array) Raise(7);
    // The new array's elements start zeroed, that is Empty, as VariantCopy needs of its target. An
    // empty dictionary gives an array with no elements.
    for (std::size_t i = 0; i < values.size(); ++i)
      VariantCopy(&static_cast<VARIANT*>(array->pvData)[i], &values[i]);
    Var v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    return v;
  }

  KeyId IdOf(const VARIANT& key) const {
    KeyId id;
    switch (key.vt) {
      case VT_EMPTY: id.kind = KeyId::Empty; break;
      case VT_NULL: id.kind = KeyId::Null; break;
      case VT_DATE:
        id.kind = KeyId::Date;
        id.number = key.date;
        break;
      case VT_BSTR:
        id.kind = KeyId::Text;
        id.text = CountedText(orvex::com::BstrView(key.bstrVal));
        // Only the id is folded; the entry keeps the key as written. In text mode "Ab" and "AB"
        // both become "ab" and find the same entry.
        if (m_textCompare)
          for (char16_t& c : id.text) c = static_cast<char16_t>(std::towlower(c));
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        id.kind = KeyId::Object;
        IUnknown* identity = nullptr;
        // COM gives one IUnknown pointer per object, so the same object reached through different
        // interfaces is one key. A null reference leaves a null pointer, so such keys all match.
        if (key.punkVal && key.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)) == S_OK) {
          id.object = identity;
          identity->Release();  // the key's own value keeps the object alive
        } else {
          id.object = key.punkVal;
        }
        break;
      }
      default:
        if (key.vt & VT_ARRAY) Raise(5);  // an array is no key
        id.kind = KeyId::Number;
        // Numeric types meet as doubles: an Integer 1 and a Double 1.0 are the same key.
        id.number = ToDouble(key);
        break;
    }
    return id;
  }

  // The caller must have checked that the key is absent: emplace ignores a duplicate, which would
  // leave a list entry the index cannot reach.
  Entry& Insert(const VARIANT& key, Var item) {
    m_entries.push_back(Entry{Var(key), std::move(item)});
    auto last = std::prev(m_entries.end());
    m_index.emplace(IdOf(last->key), last);
    return *last;
  }

  // Item(key): reading a key not there adds it with an Empty item; so does assigning to one.
  void ItemMember(WORD flags, const CallArgs& args, Var& result) {
    args.Expect(1, 1);
    const VARIANT& key = args[0];
    auto found = m_index.find(IdOf(key));
    if (IsPut(flags)) {
      Var value(args.PutValue());
      if (found == m_index.end()) {
        Insert(key, std::move(value));
        return;
      }
      Var old = std::move(found->second->item);  // released once the new item is in place
      found->second->item = std::move(value);
      return;
    }
    if (found == m_index.end()) {
      Insert(key, Var());
      return;
    }
    result = found->second->item;
  }

  // Key(old) = new renames a key in its place.
  void KeyMember(WORD flags, const CallArgs& args) {
    if (!IsPut(flags)) Raise(438);
    args.Expect(1, 1);
    auto found = m_index.find(IdOf(args[0]));
    if (found == m_index.end()) Raise(32811);
    const VARIANT& renamed = args.PutValue();
    KeyId id = IdOf(renamed);
    // A new name equal to the old one under the current mode is allowed, so in text mode "a" can
    // be respelled "A".
    if (id != found->first && m_index.count(id)) Raise(457);
    auto entry = found->second;
    m_index.erase(found);
    Var old = std::move(entry->key);
    entry->key = Var(renamed);
    m_index.emplace(std::move(id), entry);
  }

  // Both count against the script memory bound, with the texts of their keys.
  using Entries = std::list<Entry, CountedAllocator<Entry>>;
  Entries m_entries;
  // List iterators stay valid while other entries come and go, so the index can store them.
  std::unordered_map<KeyId, Entries::iterator, KeyHash, std::equal_to<KeyId>,
                     CountedAllocator<std::pair<const KeyId, Entries::iterator>>>
      m_index;
  bool m_textCompare = false;
  LONG m_mode = 0;
};

}  // namespace

IDispatch* NewDictionary() { return new Dictionary(); }

}  // namespace vbs
