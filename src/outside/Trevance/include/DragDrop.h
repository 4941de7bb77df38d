// Drag and drop inside the process. A drag source (CDropSource) runs the drag as a modal loop
// over the window layer; windows registered with a CDropTarget hear the drag entering, moving,
// leaving and dropping, and objects implementing IDragSupport answer for them. The dragged
// data is a COleDataObject: byte blocks by clipboard format, texts of format 128 for the
// system's own payloads ("FIELD=...").
#pragma once

#include <map>
#include <string>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CWnd;

using DROPEFFECT = DWORD;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// The clipboard format of the system's drag texts.
constexpr UINT CF_DRAGTEXT = 128;

class COleDataObject {
 public:
  void SetData(UINT format, const void* bytes, std::size_t length);
  // The text as it is (UTF-8), without a terminator.
  void SetText(const char* text, UINT format = CF_DRAGTEXT);
  BOOL IsDataAvailable(UINT format) const { return m_data.count(format) != 0; }
  // FALSE when the format is not there.
  BOOL GetText(UINT format, CString& text) const;
  const std::string* GetData(UINT format) const;
  // A new memory block holding the bytes and a terminating NUL, freed by the caller with
  // GlobalFree; null when the format is not there.
  HGLOBAL GetGlobalData(UINT format) const;
  void Empty() { m_data.clear(); }

 private:
  std::map<UINT, std::string> m_data;
};

// What a drop target's owner answers. Points are in the target window's client coordinates;
// key state holds MK_CONTROL, MK_SHIFT and the mouse button bits.
class IDragSupport {
 public:
  virtual ~IDragSupport() = default;
  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) = 0;
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) = 0;
  virtual void OnDragLeave(CWnd* window) = 0;
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) = 0;
};

// Registers a window for drops. The On... operations forward to the IDragSupport given to
// Initialize; a class may override them instead. The registration ends with Revoke or the
// object's destruction.
class CDropTarget {
 public:
  CDropTarget() = default;
  virtual ~CDropTarget();
  CDropTarget(const CDropTarget&) = delete;
  CDropTarget& operator=(const CDropTarget&) = delete;

  BOOL Initialize(CWnd* window, IDragSupport* support);
  BOOL Initialize(HWND window, IDragSupport* support);
  BOOL Register(CWnd* window) { return Initialize(window, nullptr); }
  void Revoke();
  HWND GetWindow() const { return m_hWnd; }

  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* window);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);

  // The target registered for the window, or for the nearest of its parents.
  static CDropTarget* FindTarget(HWND window);

 private:
  HWND m_hWnd = nullptr;
  IDragSupport* m_pSupport = nullptr;
};

class CDropSource {
 public:
  // The font of the drag text (kept for the drag image).
  void SetFont(HFONT font) { m_hFont = font; }
  HFONT GetFont() const { return m_hFont; }

  // Drags the text (format 128) until a mouse button is released or Esc is pressed. The drag
  // begins once the pointer leaves `startRect` (screen coordinates; none: at once). Answers
  // the effect of the drop, DROPEFFECT_NONE when nothing was dropped.
  DROPEFFECT DoDragDrop(const char* text, const RECT* startRect, POINT startPoint,
                        DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  DROPEFFECT DoDragDrop(COleDataObject& data, const RECT* startRect, POINT startPoint,
                        DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);

 private:
  HFONT m_hFont = nullptr;
};
