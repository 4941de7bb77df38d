#include "TrayIcon.h"

namespace {

// The first `count` characters of a UTF-8 text, never cutting one in half.
CString LeftChars(const char* text, int count) {
  const char* p = text;
  for (int n = 0; *p && n < count; ++n) {
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  }
  return CString(text, static_cast<int>(p - text));
}

}  // namespace

TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::SetTip(const char* tip) {
  m_tip = LeftChars(tip ? tip : "", kMaxTip);
  if (m_added) ShowTip();
}

void TrayIcon::SetIcon(HICON icon) { m_icon = icon; }

BOOL TrayIcon::Add() {
  if (!m_icon || m_added) return FALSE;
  m_added = true;
  ShowTip();
  return TRUE;
}

void TrayIcon::Remove() {
  if (!m_added) return;
  m_added = false;
  if (m_tipLine && ::IsWindow(m_tipLine)) ::SetWindowText(m_tipLine, "");
}

void TrayIcon::ShowTip() const {
  if (m_tipLine && ::IsWindow(m_tipLine)) ::SetWindowText(m_tipLine, m_tip);
}
