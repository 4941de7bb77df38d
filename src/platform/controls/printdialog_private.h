// What the print, print setup and page setup dialogs share: the choice being made, its checks,
// and the window that shows it.
#pragma once

#include <string>

#include "platform/printdialog.h"

namespace orvex::print {

enum class DialogKind { Print, Setup, PageSetup };
enum class Range { All, Selection, Pages };

struct Choice {
  PrintSettings settings;
  int copies = 1;
  bool collate = false;
  Range range = Range::All;
  int from = 1, to = 1;
  RECT margins{};  // hundredths of a millimetre: left, top, right, bottom
};

struct DialogSession {
  DialogKind kind = DialogKind::Print;
  DWORD flags = 0;
  int minPage = 1, maxPage = 0xFFFF;
  Choice choice;
  int result = 0;
  HWND hwnd = nullptr;
  WNDPROC next = nullptr;
};

// A paper by its code; the name shown for it ("A4", "Letter", "210 x 297 mm").
struct PaperInfo {
  short code;
  const char* name;
  int widthTenthsMm, heightTenthsMm;
};
const PaperInfo* Papers(size_t* count);
std::string PaperName(const PrintSettings& settings);
// Portrait size of the settings' paper in tenths of a millimetre; false for an unknown paper.
bool PaperTenthsMm(const PrintSettings& settings, int* width, int* height);

// "" when the choice can be taken, else why not (the text the dialog shows).
std::string Check(const DialogSession& session, const Choice& choice);
// A queued answer ("key=value; ...") applied to `choice`; false with the reason when it is not.
bool ApplyAnswer(const CString& answer, Choice* choice, std::string* why);

// The dialog window; runs it modally and answers whether it was confirmed.
bool RunDialogWindow(DialogSession& session, HWND owner, const ModalQuestion& question);

}  // namespace orvex::print
