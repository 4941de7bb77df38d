// The find and the find-and-replace dialogs: modeless dialogs that tell their owner, by the
// registered message FINDMSGSTRING (lParam: the FINDREPLACE), which button was pressed, with the
// texts and options the user chose written into the caller's FINDREPLACE first. The FINDREPLACE
// is the caller's and must live while the dialog is open. The last notification carries
// FR_DIALOGTERM; the window is destroyed right after it. Both dialogs offer the direction.
// CFindReplaceDialog is the MFC-shaped wrapper; made with new, it deletes itself when its window goes.
#pragma once

#include "platform/mfc.h"
#include "platform/printdialog.h"

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

#define FINDMSGSTRING "commdlg_FindReplace"

// Control ids of the dialogs: edt1 find text, edt2 replacement, chx1 whole word, chx2 match
// case, rad1 up, rad2 down, IDOK find next, psh1 replace, psh2 replace all, IDCANCEL close. The
// common dialogs share their ids, so they come from the print dialog's list where it has them.
#define chx1 0x0410
#define psh2 0x0401

struct FINDREPLACE {
  DWORD lStructSize;
  HWND hwndOwner;   // gets the notifications
  HINSTANCE hInstance;
  DWORD Flags;
  LPSTR lpstrFindWhat;     // buffer of wFindWhatLen bytes, terminator included
  LPSTR lpstrReplaceWith;  // buffer of wReplaceWithLen bytes (replace dialog)
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
  void* lpfnHook;  // hooks and templates are not offered
  LPCSTR lpTemplateName;
};
using LPFINDREPLACE = FINDREPLACE*;

// The dialog's window, shown, or NULL for a FINDREPLACE that cannot be used (no owner, no
// buffer, a zero length).
HWND FindText(LPFINDREPLACE fr);
HWND ReplaceText(LPFINDREPLACE fr);

class CFindReplaceDialog : public CDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)

 public:
  CFindReplaceDialog();
  // The find dialog (findOnly) or the replace dialog, with `parent` as the owner told.
  BOOL Create(BOOL findOnly, LPCSTR findWhat, LPCSTR replaceWith = nullptr, DWORD flags = FR_DOWN,
              CWnd* parent = nullptr);
  // The dialog whose FINDREPLACE a notification carries (NULL for another one).
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);

  CString GetFindString() const { return m_fr.lpstrFindWhat; }
  CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

  FINDREPLACE m_fr{};

 protected:
  // The dialog's own procedure answers its buttons; the wrapper adds nothing to them.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  char m_szFindWhat[128] = "";
  char m_szReplaceWith[128] = "";
};
