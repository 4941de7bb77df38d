/*
 * Keeps an icon and its tip and passes them to the desktop's tray. Before Add, SetTip and SetIcon
 * only store their values, which Add then sends; while the icon is shown, each change is sent at
 * once.
 */
#include "TrayIcon.h"

#include <cstring>

namespace {

// The first `count` characters of a UTF-8 text, never cutting one in half.
CString LeftChars(const char* text, int count) {
  const char* p = text;
  for (int n = 0; *p && n < count; ++n) {
    // Bytes of the form 10xxxxxx continue a character, so a two-byte letter counts once and is
    // kept whole.
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  }
  return CString(text, static_cast<int>(p - text));
}

}  // namespace

TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::SetTip(const char* tip) {
  m_tip = LeftChars(tip ? tip : "", kMaxTip);
  if (m_added) Notify(NIM_MODIFY, NIF_TIP);
}

void TrayIcon::SetIcon(HICON icon) {
  m_icon = icon;
  if (m_added) Notify(NIM_MODIFY, NIF_ICON);
}

BOOL TrayIcon::Add() {
  if (!m_icon || m_added) return FALSE;
  m_added = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP) != FALSE;
  return m_added ? TRUE : FALSE;
}

void TrayIcon::Remove() {
  if (!m_added) return;
  Notify(NIM_DELETE, 0);
  m_added = false;
}

BOOL TrayIcon::Notify(DWORD message, UINT flags) {
  NOTIFYICONDATA data{};
  data.cbSize = sizeof data;
  data.hWnd = m_owner;
  data.uID = kId;
  data.uFlags = flags;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = m_icon;
  // The structure starts zeroed and its last tip byte is left out of the copy, so the text stays
  // terminated.
  std::strncpy(data.szTip, m_tip.GetString(), sizeof data.szTip - 1);
  return ::Shell_NotifyIcon(message, &data);
}
