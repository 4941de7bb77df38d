#include "DragDrop.h"

#include <cstring>
#include <unordered_map>

#include "platform/clipboard.h"
#include "platform/wnd.h"

namespace {

// Windows registered for drops (the user-interface thread's).
std::unordered_map<HWND, CDropTarget*>& Targets() {
  static std::unordered_map<HWND, CDropTarget*> targets;
  return targets;
}

DWORD KeyState() {
  DWORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  return state;
}

CPoint ToClient(HWND window, POINT screen) {
  CPoint point(screen);
  ::ScreenToClient(window, &point);
  return point;
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsButtonUp(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// One drag in progress: which target hears it and what it last answered.
class DragState {
 public:
  DragState(COleDataObject& data, DROPEFFECT allowed) : m_data(data), m_allowed(allowed) {}

  void Move(POINT screen) {
    CDropTarget* target = CDropTarget::FindTarget(::WindowFromPoint(screen));
    if (target != m_target) {
      Leave();
      m_target = target;
      if (m_target) m_effect = Answer(m_target->OnDragEnter(Window(), &m_data, KeyState(), Client(screen)));
      return;
    }
    if (m_target) m_effect = Answer(m_target->OnDragOver(Window(), &m_data, KeyState(), Client(screen)));
  }

  void Leave() {
    if (m_target) m_target->OnDragLeave(Window());
    m_target = nullptr;
    m_effect = DROPEFFECT_NONE;
  }

  DROPEFFECT Drop(POINT screen) {
    if (!m_target || m_effect == DROPEFFECT_NONE) {
      Leave();
      return DROPEFFECT_NONE;
    }
    CDropTarget* target = m_target;
    m_target = nullptr;
    const DROPEFFECT effect = m_effect;
    return target->OnDrop(CWnd::FromHandle(target->GetWindow()), &m_data, KeyState(), ToClient(target->GetWindow(), screen))
               ? effect
               : DROPEFFECT_NONE;
  }

 private:
  CWnd* Window() const { return CWnd::FromHandle(m_target->GetWindow()); }
  CPoint Client(POINT screen) const { return ToClient(m_target->GetWindow(), screen); }
  DROPEFFECT Answer(DROPEFFECT effect) const { return effect & m_allowed; }

  COleDataObject& m_data;
  DROPEFFECT m_allowed;
  CDropTarget* m_target = nullptr;
  DROPEFFECT m_effect = DROPEFFECT_NONE;
};

}  // namespace

// ---- COleDataObject ----

void COleDataObject::SetData(UINT format, const void* bytes, std::size_t length) {
  m_data[format] = std::string(static_cast<const char*>(bytes), bytes ? length : 0);
}

void COleDataObject::SetText(const char* text, UINT format) {
  SetData(format, text ? text : "", text ? std::strlen(text) : 0);
}

BOOL COleDataObject::GetText(UINT format, CString& text) const {
  const std::string* data = GetData(format);
  if (!data) return FALSE;
  // Text ends at its first NUL, as a C string would.
  text = CString(std::string(data->c_str()));
  return TRUE;
}

const std::string* COleDataObject::GetData(UINT format) const {
  auto it = m_data.find(format);
  return it == m_data.end() ? nullptr : &it->second;
}

HGLOBAL COleDataObject::GetGlobalData(UINT format) const {
  const std::string* data = GetData(format);
  if (!data) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, data->size() + 1);
  if (!block) return nullptr;
  char* bytes = static_cast<char*>(::GlobalLock(block));
  std::memcpy(bytes, data->data(), data->size());
  bytes[data->size()] = '\0';
  ::GlobalUnlock(block);
  return block;
}

// ---- CDropTarget ----

CDropTarget::~CDropTarget() { Revoke(); }

BOOL CDropTarget::Initialize(CWnd* window, IDragSupport* support) {
  return Initialize(window ? window->GetSafeHwnd() : nullptr, support);
}

BOOL CDropTarget::Initialize(HWND window, IDragSupport* support) {
  if (!window || !::IsWindow(window)) return FALSE;
  Revoke();
  auto [it, added] = Targets().emplace(window, this);
  if (!added) return FALSE;  // another target has the window
  m_hWnd = window;
  m_pSupport = support;
  return TRUE;
}

void CDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  m_hWnd = nullptr;
  m_pSupport = nullptr;
}

CDropTarget* CDropTarget::FindTarget(HWND window) {
  for (HWND w = window; w; w = ::GetParent(w)) {
    auto it = Targets().find(w);
    if (it != Targets().end()) return ::IsWindow(w) ? it->second : nullptr;
  }
  return nullptr;
}

DROPEFFECT CDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return m_pSupport ? m_pSupport->OnDragEnter(window, data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return m_pSupport ? m_pSupport->OnDragOver(window, data, keyState, point) : DROPEFFECT_NONE;
}

void CDropTarget::OnDragLeave(CWnd* window) {
  if (m_pSupport) m_pSupport->OnDragLeave(window);
}

BOOL CDropTarget::OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return m_pSupport ? m_pSupport->OnDrop(window, data, keyState, point) : FALSE;
}

// ---- CDropSource ----

DROPEFFECT CDropSource::DoDragDrop(const char* text, const RECT* startRect, POINT startPoint, DROPEFFECT allowed) {
  COleDataObject data;
  data.SetText(text);
  return DoDragDrop(data, startRect, startPoint, allowed);
}

DROPEFFECT CDropSource::DoDragDrop(COleDataObject& data, const RECT* startRect, POINT startPoint, DROPEFFECT allowed) {
  HWND capture = ::GetCapture();
  if (!capture) capture = ::WindowFromPoint(startPoint);
  if (!capture) return DROPEFFECT_NONE;
  ::SetCapture(capture);

  DragState drag(data, allowed);
  bool dragging = startRect == nullptr;
  if (dragging) drag.Move(startPoint);
  DROPEFFECT result = DROPEFFECT_NONE;
  MSG msg;
  for (;;) {
    const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
      drag.Leave();
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      drag.Leave();
      break;
    }
    if (msg.message == WM_CANCELMODE || ::GetCapture() != capture) {
      drag.Leave();
      if (msg.message != WM_CANCELMODE) ::DispatchMessage(&msg);
      break;
    }
    if (!IsMouseMessage(msg.message)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      if (!dragging && !::PtInRect(startRect, msg.pt)) dragging = true;
      if (dragging) drag.Move(msg.pt);
    } else if (IsButtonUp(msg.message)) {
      if (dragging) result = drag.Drop(msg.pt);
      break;
    }
  }
  if (::GetCapture() == capture) ::ReleaseCapture();
  return result;
}
