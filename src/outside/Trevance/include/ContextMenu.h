// CContextMenu: a context menu gathered from several objects, then shown once. Each entry
// names its owner object and the owner's handler, called as handler(id, text, point) when the
// user picks it (point: where the menu was asked for, in screen coordinates).
// Entry texts: leading "-" marks give the depth (the entry goes under the last entry of smaller
// depth); an entry without handler is a heading; an empty text (or "-" marks alone) with id -1
// is a separator. Modes: 1 design time only, 2 run time only, 3 both. Ids are pointer-sized so
// that an entry may carry an object; a handler of such entries takes its id as INT_PTR (an int
// parameter would cut the pointer). Flags: MF_GRAYED 1, MF_DISABLED 2, MF_CHECKED 8.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "TypeImpl.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CContextMenu {
 public:
  enum : int { kDesign = 1, kRun = 2, kBoth = 3 };
  enum : int { kGrayed = 0x1, kDisabled = 0x2, kChecked = 0x8 };
  using Handler = std::function<int(INT_PTR id, const char* text, CPoint& point)>;

  struct Entry {
    CString text;  // without the depth marks
    int depth = 0;
    INT_PTR id = 0;
    int mode = kBoth;
    int flags = 0;
    CTypeImpl* owner = nullptr;
    Handler handler;
    bool IsSeparator() const { return !handler && text.IsEmpty(); }
    bool IsHeading() const { return !handler && !text.IsEmpty(); }
  };

  // One shown entry and the shown entries under it.
  struct Item {
    int entry = -1;    // index into the entries
    int command = 0;   // 1, 2 ... for entries that can be picked; 0 for headings and separators
    std::vector<Item> children;
  };

  // Picks an entry instead of a person (tests, scripted runs): gets the menu and the shown
  // items, answers the command picked or 0.
  using TrackHook = std::function<int(const CContextMenu& menu, const std::vector<Item>& items)>;

  template <class T, class R, class I>
  void AddRMenu(const char* text, INT_PTR id, int mode, CTypeImpl* owner, R (T::*handler)(I, const char*, CPoint&),
                int flags = 0) {
    static_assert(std::is_base_of_v<CTypeImpl, T>, "the owner's handler must be a member of a CTypeImpl class");
    static_assert(std::is_integral_v<I>, "the handler takes the entry's id first");
    Handler call;
    if (owner && handler) {
      call = [owner, handler](INT_PTR entryId, const char* entryText, CPoint& point) -> int {
        if constexpr (std::is_void_v<R>) {
          (static_cast<T*>(owner)->*handler)(static_cast<I>(entryId), entryText, point);
          return 1;
        } else {
          return static_cast<int>((static_cast<T*>(owner)->*handler)(static_cast<I>(entryId), entryText, point));
        }
      };
    }
    Add(text, id, mode, owner, std::move(call), flags);
  }
  // Headings and separators.
  void AddRMenu(const char* text, INT_PTR id, int mode, CTypeImpl* owner, std::nullptr_t = nullptr, int flags = 0) {
    Add(text, id, mode, owner, Handler(), flags);
  }
  void Add(const char* text, INT_PTR id, int mode, CTypeImpl* owner, Handler handler, int flags = 0);

  // Entries added with exactly this mode; all entries for -1.
  int GetSize(int mode = -1) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Callers may change texts (translation) before showing the menu.
  Entry& GetEntry(int index) { return m_entries.at(index); }
  const Entry& GetEntry(int index) const { return m_entries.at(index); }
  void RemoveAll() { m_entries.clear(); }

  // What is shown at run time (run non-zero) or in the designer: entries of that mode under
  // shown parents; headings with nothing under them and needless separators are left out.
  std::vector<Item> GetShownItems(BOOL run) const;

  // Shows the menu as a popup menu at the screen point (or asks the track hook) and runs the
  // handler of the entry picked. Answers 1 when an entry's handler ran.
  int Track(POINT screenPoint, HWND owner, BOOL run);
  // Runs the handler of a shown command; 0 when there is no such command or it is grayed.
  int Execute(const std::vector<Item>& items, int command, POINT screenPoint);

  static void SetTrackHook(TrackHook hook);

 private:
  std::vector<Entry> m_entries;
};
