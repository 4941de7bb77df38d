// TrayIcon: the manager's icon in the desktop's system tray, with the tip the channels set
// ("TRAY:" status texts). A double click on it goes to the owner window as the callback message.
#pragma once

#include "platform/cstring.h"
#include "platform/shellapi.h"
#include "platform/win.h"

class TrayIcon {
 public:
  static constexpr UINT kId = 100;
  static constexpr UINT kCallbackMessage = WM_APP + 1;  // 32769
  static constexpr int kMaxTip = 127;                   // characters, as the icon record holds

  TrayIcon() = default;
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The window the icon's mouse input goes to.
  void SetOwner(HWND owner) { m_owner = owner; }
  // Longer texts are cut to kMaxTip characters.
  void SetTip(const char* tip);
  void SetIcon(HICON icon);
  // Adds the icon once an icon is set; FALSE when there is none or it is added already.
  BOOL Add();
  void Remove();

  const CString& GetTip() const { return m_tip; }
  HICON GetIcon() const { return m_icon; }
  bool IsAdded() const { return m_added; }

 private:
  BOOL Notify(DWORD message, UINT flags);

  HWND m_owner = nullptr;
  CString m_tip;
  HICON m_icon = nullptr;
  bool m_added = false;
};
