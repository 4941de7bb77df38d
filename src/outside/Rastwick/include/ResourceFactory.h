// CResourceFactory: the process-wide resource set (theme). Colours and fonts are numbered
// entries of the current set; switching sets (OnThemeChange) changes what every linked
// CColorRes and CFontRes gives, and tells the registered listeners so that windows repaint.
#pragma once

#include <vector>

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

// Implemented by whoever must redraw when the theme changes (forms, frames).
class IThemeListener {
 public:
  virtual ~IThemeListener() = default;
  virtual void OnThemeChanged() = 0;
};

// The colour table of the current set: names and colours by number, in number order.
class CCachedColor {
 public:
  int GetCount() const;
  CString GetName(int id) const;
  COLORREF GetColor(int id) const;
  // All names in number order (what colour pickers list).
  const CStringArray& GetNames() const { return m_names; }

 private:
  friend class CResourceFactory;
  CStringArray m_names;
};

class CResourceFactory {
 public:
  // "Resource", "Resource1", "Resource2" or "Resource3" (compared without case). FALSE, and
  // no change, for any other name. Listeners hear of every successful switch.
  static BOOL OnThemeChange(const char* resourceSet);
  static CString GetResourceSet();
  // Grows by one at every switch, so cached drawing objects can tell they are stale.
  static int GetThemeGeneration();

  static CCachedColor* GetCachedColor();
  static int GetColorCount();
  // The colour of a number in the current set; black for a number the set does not have.
  static COLORREF GetColor(int id);
  static int GetFontCount();
  // The face, size in points and weight of a theme font; FALSE for an unknown number.
  static BOOL GetFont(int id, CString& face, int& pointSize, int& weight);

  static void AddThemeListener(IThemeListener* listener);
  static void RemoveThemeListener(IThemeListener* listener);
};
