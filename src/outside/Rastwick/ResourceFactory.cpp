#include "ResourceFactory.h"

#include <algorithm>
#include <mutex>

#include "ThemeTables.h"

namespace {

// The theme is process-wide; the lock only keeps readers on other threads (the chart's
// scroll thread) from seeing a half-made switch.
struct State {
  std::mutex lock;
  int set = 0;
  int generation = 0;
  std::vector<IThemeListener*> listeners;
  CCachedColor cached;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

int CCachedColor::GetCount() const { return static_cast<int>(m_names.GetSize()); }

CString CCachedColor::GetName(int id) const {
  return id >= 0 && id < m_names.GetSize() ? m_names[id] : CString();
}

COLORREF CCachedColor::GetColor(int id) const { return CResourceFactory::GetColor(id); }

BOOL CResourceFactory::OnThemeChange(const char* resourceSet) {
  const CString wanted(resourceSet ? resourceSet : "");
  int found = -1;
  for (int i = 0; i < rastwick::kSetCount; ++i)
    if (wanted.CompareNoCase(rastwick::GetSet(i).name) == 0) found = i;
  if (found < 0) return FALSE;

  std::vector<IThemeListener*> listeners;
  {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.set = found;
    ++state.generation;
    listeners = state.listeners;
  }
  // Outside the lock: listeners repaint and read colours.
  for (IThemeListener* listener : listeners) listener->OnThemeChanged();
  return TRUE;
}

CString CResourceFactory::GetResourceSet() {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  return rastwick::GetSet(state.set).name;
}

int CResourceFactory::GetThemeGeneration() {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.generation;
}

CCachedColor* CResourceFactory::GetCachedColor() {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.cached.m_names.IsEmpty()) {
    const rastwick::ResourceSet& set = rastwick::GetSet(state.set);
    for (int i = 0; i < rastwick::kColorCount; ++i) state.cached.m_names.Add(set.colors[i].name);
  }
  return &state.cached;
}

int CResourceFactory::GetColorCount() { return rastwick::kColorCount; }

COLORREF CResourceFactory::GetColor(int id) {
  if (id < 0 || id >= rastwick::kColorCount) return RGB(0, 0, 0);
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  return rastwick::GetSet(state.set).colors[id].color;
}

int CResourceFactory::GetFontCount() { return rastwick::kFontCount; }

BOOL CResourceFactory::GetFont(int id, CString& face, int& pointSize, int& weight) {
  if (id < 0 || id >= rastwick::kFontCount) return FALSE;
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  const rastwick::FontEntry& font = rastwick::GetSet(state.set).fonts[id];
  face = font.face;
  pointSize = font.pointSize;
  weight = font.weight;
  return TRUE;
}

void CResourceFactory::AddThemeListener(IThemeListener* listener) {
  if (!listener) return;
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (std::find(state.listeners.begin(), state.listeners.end(), listener) == state.listeners.end())
    state.listeners.push_back(listener);
}

void CResourceFactory::RemoveThemeListener(IThemeListener* listener) {
  State& state = GetState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.listeners.erase(std::remove(state.listeners.begin(), state.listeners.end(), listener), state.listeners.end());
}
