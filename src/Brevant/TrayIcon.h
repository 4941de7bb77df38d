// TrayIcon: the manager's icon in the notification area, with the tip the channels set
// ("TRAY:" status texts). Our desktop has no notification area, so while the icon is added its
// tip is shown in a line of the owner window (the tip line) instead; the record keeps what the
// icon would hold, and its callback message still toggles the owner.
#pragma once

#include "platform/cstring.h"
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

  // The window whose text shows the tip while the icon is added.
  void SetTipLine(HWND line) { m_tipLine = line; }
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
  void ShowTip() const;

  HWND m_tipLine = nullptr;
  CString m_tip;
  HICON m_icon = nullptr;
  bool m_added = false;
};
