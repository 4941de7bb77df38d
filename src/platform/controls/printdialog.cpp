// The print, print setup and page setup dialogs: the application's printer, DEVMODE and
// DEVNAMES, the checks of a choice, queued answers, and the MFC-shaped wrappers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "messagebox_internal.h"
#include "platform/fileapi.h"
#include "platform/path.h"
#include "printdialog_private.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CDialog)

namespace orvex::print {

namespace {

// Sizes are upright, in tenths of a millimetre: A4's 2100 by 2970 is 210 by 297 mm. Landscape is
// applied by whoever uses the size.
constexpr PaperInfo kPapers[] = {
    {DMPAPER_A4, "A4", 2100, 2970},        {DMPAPER_A3, "A3", 2970, 4200},       {DMPAPER_A5, "A5", 1480, 2100},
    {DMPAPER_B4, "B4", 2570, 3640},        {DMPAPER_B5, "B5", 1820, 2570},       {DMPAPER_LETTER, "Letter", 2159, 2794},
    {DMPAPER_LEGAL, "Legal", 2159, 3556},
};

constexpr const char* kDriver = "orvex";
constexpr const char* kDevice = "PDF file";

// The one set of settings shared by the whole process, made on first use. Both dialogs start from
// it and store an accepted choice back into it.
PrintSettings& Current() {
  static PrintSettings settings;
  return settings;
}

std::string Trimmed(std::string s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool ToInt(const std::string& text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The test on *end refuses trailing text such as "12x". The bounds make the cast to int lossless
  // and also catch the extreme values strtol returns on overflow; `out` is not touched on failure.
  if (text.empty() || *end || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

bool Truth(const std::string& v, bool* out) {
  // The comma expression stores the value first and then returns true. A word that matches neither
  // list leaves `out` as it was.
  if (!strcasecmp(v.c_str(), "yes") || !strcasecmp(v.c_str(), "true") || v == "1") return *out = true, true;
  if (!strcasecmp(v.c_str(), "no") || !strcasecmp(v.c_str(), "false") || v == "0") return *out = false, true;
  return false;
}

bool SetPaper(const std::string& v, PrintSettings* s) {
  for (const PaperInfo& p : kPapers) {
    if (!strcasecmp(p.name, v.c_str())) {
      s->paperSize = p.code;
      return true;
    }
  }
  int w = 0, h = 0;
  // "210x297": a paper of its own, in millimetres.
  if (std::sscanf(v.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 2000 && h <= 2000) {
    // Code 0 marks a paper described by its own width and length, which PaperTenthsMm then reads.
    // The limit of 2000 mm becomes 20000 tenths, which still fits a short.
    s->paperSize = 0;
    s->paperWidth = static_cast<short>(w * 10);
    s->paperLength = static_cast<short>(h * 10);
    return true;
  }
  return false;
}

bool SetPages(const std::string& v, Choice* c) {
  if (!strcasecmp(v.c_str(), "all")) return c->range = Range::All, true;
  if (!strcasecmp(v.c_str(), "selection")) return c->range = Range::Selection, true;
  int a = 0, b = 0;
  char tail;
  // `tail` catches anything left after the numbers, which raises the count and fails the match.
  // "3-7" gives 3 to 7, "5" gives 5 to 5 through b = a, and "3-7x" is refused. A lone 0 makes b =
  // a false and is refused too; other limits are left to Check.
  if (std::sscanf(v.c_str(), "%d - %d %c", &a, &b, &tail) == 2 || (std::sscanf(v.c_str(), "%d %c", &a, &tail) == 1 && (b = a))) {
    c->range = Range::Pages;
    c->from = a;
    c->to = b;
    return true;
  }
  return false;
}

bool SetMargins(const std::string& v, Choice* c) {
  int l, t, r, b;
  char tail;
  // The order is left, top, right, bottom, and exactly four conversions must succeed, so text
  // after the last number is refused. "25,20,25,20" is stored as 2500, 2000, 2500, 2000.
  if (std::sscanf(v.c_str(), "%d , %d , %d , %d %c", &l, &t, &r, &b, &tail) != 4) return false;
  c->margins = RECT{l * 100, t * 100, r * 100, b * 100};  // given in millimetres
  return true;
}

DEVMODE* Lock(HGLOBAL mem) {
  // Memory too small for a whole DEVMODE is treated like none at all. A caller unlocks only when
  // it got a pointer.
  if (!mem || GlobalSize(mem) < sizeof(DEVMODE)) return nullptr;
  return static_cast<DEVMODE*>(GlobalLock(mem));
}

// DEVNAMES memory whose offsets and strings all lie inside it; NULL otherwise.
DEVNAMES* LockNames(HGLOBAL mem) {
  size_t size = mem ? GlobalSize(mem) : 0;
  if (size < sizeof(DEVNAMES)) return nullptr;
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(mem));
  if (!dn) return nullptr;
  const char* base = reinterpret_cast<const char*>(dn);
  for (WORD offset : {dn->wDriverOffset, dn->wDeviceOffset, dn->wOutputOffset}) {
    // Each string must start after the header and have its terminator before the end of the block,
    // so later code can read it as a plain C string.
    if (offset < sizeof(DEVNAMES) || offset >= size || !std::memchr(base + offset, 0, size - offset)) {
      // Failure releases the lock here, so callers call GlobalUnlock only for a non-null result.
      GlobalUnlock(mem);
      return nullptr;
    }
  }
  return dn;
}

}  // namespace

const PaperInfo* Papers(size_t* count) {
  *count = std::size(kPapers);
  return kPapers;
}

// Gives the upright size, whatever the orientation. For an unknown code it returns false and
// leaves both outputs unchanged, so callers either test the result or set them beforehand.
bool PaperTenthsMm(const PrintSettings& s, int* width, int* height) {
  if (s.paperSize == 0) {
    *width = s.paperWidth;
    *height = s.paperLength;
    return *width > 0 && *height > 0;
  }
  for (const PaperInfo& p : kPapers) {
    if (p.code == s.paperSize) {
      *width = p.widthTenthsMm;
      *height = p.heightTenthsMm;
      return true;
    }
  }
  return false;
}

std::string PaperName(const PrintSettings& s) {
  for (const PaperInfo& p : kPapers)
    if (p.code == s.paperSize) return p.name;
  char buffer[64];
  // Reached for a paper without a table entry. The division drops any fraction of a millimetre:
  // 2159 tenths reads as 215.
  std::snprintf(buffer, sizeof(buffer), "%d x %d mm", s.paperWidth / 10, s.paperLength / 10);
  return buffer;
}

PrintSettings CurrentSettings() { return Current(); }
void SetCurrentSettings(const PrintSettings& settings) { Current() = settings; }

// Starts from the shared settings and lays over them only what the caller's memory declares in
// dmFields, so partly filled structures and null pointers both work. `names` must have passed
// LockNames, since its output offset is followed without another test.
PrintSettings SettingsFrom(const DEVMODE* mode, const DEVNAMES* names) {
  PrintSettings s = Current();
  if (mode) {
    if (mode->dmFields & DM_PAPERSIZE) s.paperSize = mode->dmPaperSize;
    if (mode->dmFields & DM_PAPERWIDTH) s.paperWidth = mode->dmPaperWidth;
    if (mode->dmFields & DM_PAPERLENGTH) s.paperLength = mode->dmPaperLength;
    if (mode->dmFields & DM_ORIENTATION) s.orientation = mode->dmOrientation;
    // Zero and negative values are not resolutions in dots per inch; the negative ones are the
    // DMRES_ quality levels. They leave the current dpi in place.
    if ((mode->dmFields & DM_PRINTQUALITY) && mode->dmPrintQuality > 0) s.dpi = mode->dmPrintQuality;
  }
  if (names && names->wOutputOffset) s.outputFile = reinterpret_cast<const char*>(names) + names->wOutputOffset;
  return s;
}

// The returned memory belongs to the caller, who frees it with GlobalFree.
HGLOBAL MakeDevMode(const PrintSettings& s, int copies, bool collate) {
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DEVMODE));
  auto* dm = static_cast<DEVMODE*>(GlobalLock(mem));
  if (!dm) return mem;
  // GHND memory starts zeroed, so copying at most one character less than the field holds leaves a
  // terminator in place.
  std::strncpy(dm->dmDeviceName, kDevice, CCHDEVICENAME - 1);
  dm->dmSize = sizeof(DEVMODE);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLLATE;
  // Width and length are declared only for a paper of its own size. For a listed paper the code
  // decides, and SettingsFrom ignores the two values.
  if (s.paperSize == 0) dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm->dmOrientation = s.orientation;
  dm->dmPaperSize = s.paperSize;
  dm->dmPaperWidth = s.paperWidth;
  dm->dmPaperLength = s.paperLength;
  dm->dmCopies = static_cast<short>(copies);
  dm->dmPrintQuality = static_cast<short>(s.dpi);
  dm->dmYResolution = static_cast<short>(s.dpi);
  dm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  GlobalUnlock(mem);
  return mem;
}

HGLOBAL MakeDevNames(const PrintSettings& s) {
  std::string driver = kDriver, device = kDevice, output = s.outputFile.str();
  // The extra 3 bytes are the terminators of the three strings.
  size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
  HGLOBAL mem = GlobalAlloc(GHND, size);
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(mem));
  if (!dn) return mem;
  char* base = reinterpret_cast<char*>(dn);
  size_t at = sizeof(DEVNAMES);
  // Appends one string with its terminator and returns where it started. With a header of 8 bytes,
  // "orvex" lands at 8, "PDF file" at 14 and the output name at 23. An empty output name still
  // gets an offset, pointing at its terminator.
  auto put = [&](const std::string& text) {
    std::memcpy(base + at, text.c_str(), text.size() + 1);
    WORD offset = static_cast<WORD>(at);
    at += text.size() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(device);
  dn->wOutputOffset = put(output);
  GlobalUnlock(mem);
  return mem;
}

// Said before the job starts: a PDF file cannot be made in a folder that is not there.
std::string MissingFolder(const CString& file) {
  const CString folder = orvex::path::Folder(orvex::path::Normalize(file));
  // A bare file name has no folder part to test, so it passes.
  if (folder.IsEmpty()) return "";
  const DWORD attributes = ::GetFileAttributes(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
  return "The folder \"" + folder.str() + "\" does not exist.";
}

// Returns the first objection as a sentence for the user, or an empty string when the choice can
// stand. Paper and resolution are checked for every kind; file, copies and pages only for
// printing, and margins only for page setup. Ask runs it before accepting a queued answer.
std::string Check(const DialogSession& session, const Choice& c) {
  int w, h;
  if (!PaperTenthsMm(c.settings, &w, &h)) return "The paper size is not known.";
  if (c.settings.dpi < 72 || c.settings.dpi > 2400) return "Choose a resolution between 72 and 2400 dots per inch.";
  if (session.kind == DialogKind::Print) {
    if (c.settings.outputFile.IsEmpty()) return "Enter the name of the PDF file to print to.";
    if (std::string why = MissingFolder(c.settings.outputFile); !why.empty()) return why;
    if (c.copies < 1 || c.copies > 999) return "Enter a number of copies between 1 and 999.";
    if (c.range == Range::Pages) {
      if (session.flags & PD_NOPAGENUMS) return "This document prints all of its pages.";
      // The limits come from the caller through the session, and a range running backwards gets
      // the same message.
      if (c.from < session.minPage || c.to > session.maxPage || c.from > c.to) {
        char text[96];
        std::snprintf(text, sizeof(text), "Enter page numbers between %d and %d.", session.minPage, session.maxPage);
        return text;
      }
    }
    if (c.range == Range::Selection && (session.flags & PD_NOSELECTION)) return "There is no selection to print.";
  }
  if (session.kind == DialogKind::PageSetup) {
    // Turns the size the way the paper will lie, so that left and right margins are compared with
    // the actual width.
    if (c.settings.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
    const RECT& m = c.margins;
    // The paper is in tenths of a millimetre and the margins in hundredths, hence the factor 10.
    // Upright A4 is 21000 wide, so left and right margins of 10500 each are refused: some room
    // must remain.
    if (m.left < 0 || m.top < 0 || m.right < 0 || m.bottom < 0 || m.left + m.right >= w * 10 ||
        (m.top + m.bottom) >= h * 10)
      return "The margins do not leave room on the paper.";
  }
  return "";
}

// Reads "key=value" items separated by semicolons and writes each into `c` as it goes. A bad item
// stops it with the earlier ones already applied, so the caller passes a copy it can throw away.
// Values are only parsed here; limits such as the number of copies are left to Check.
bool ApplyAnswer(const CString& answer, Choice* c, std::string* why) {
  std::string text = answer.str();
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    std::string item = Trimmed(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    // After the last item, pos is set past the end of the text to finish the loop.
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
    // Empty items are skipped, so a trailing semicolon or an empty answer is accepted.
    if (item.empty()) continue;
    // Only the first equals sign splits the item, so a file name may contain others. It cannot
    // contain a semicolon, which would end the item.
    size_t eq = item.find('=');
    if (eq == std::string::npos) return *why = "\"" + item + "\" is not key=value", false;
    std::string key = Trimmed(item.substr(0, eq)), value = Trimmed(item.substr(eq + 1));
    bool ok = false;
    if (key == "file") c->settings.outputFile = value.c_str(), ok = !value.empty();
    else if (key == "paper") ok = SetPaper(value, &c->settings);
    else if (key == "orientation") {
      ok = !strcasecmp(value.c_str(), "portrait") || !strcasecmp(value.c_str(), "landscape");
      // Any other word sets portrait here, but `ok` is then false and the whole answer is refused.
      c->settings.orientation = !strcasecmp(value.c_str(), "landscape") ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    } else if (key == "dpi") ok = ToInt(value, &c->settings.dpi);
    else if (key == "pages") ok = SetPages(value, c);
    else if (key == "copies") ok = ToInt(value, &c->copies);
    else if (key == "collate") ok = Truth(value, &c->collate);
    else if (key == "margins") ok = SetMargins(value, c);
    if (!ok) return *why = "\"" + item + "\" is not understood", false;
  }
  return true;
}

// The dialog: a queued answer, or the window on screen.
bool Ask(DialogSession& session, HWND owner, const char* kind, const char* caption) {
  std::string start = "file=" + session.choice.settings.outputFile.str() + "; paper=" + PaperName(session.choice.settings);
  orvex::ModalQuestion question{kind, caption, start.c_str(), "PDF file", ""};
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    int id = orvex::AnswerToId(answer);
    if (id == IDCANCEL) return false;
    // Works on a copy, so the session keeps its old choice if parsing or checking fails.
    Choice choice = session.choice;
    std::string why;
    // A plain OK skips the parsing and takes the starting choice as it is; that choice still has
    // to pass Check.
    if (id != IDOK && !ApplyAnswer(answer, &choice, &why)) {
      std::fprintf(stderr, "%s: the queued answer \"%s\": %s\n", caption, answer.GetString(), why.c_str());
      return false;
    }
    why = Check(session, choice);
    if (!why.empty()) {
      std::fprintf(stderr, "%s: the queued answer \"%s\": %s\n", caption, answer.GetString(), why.c_str());
      return false;
    }
    session.choice = choice;
    return true;
  }
  // With nobody at the screen and no action queued, opening the window would wait for an answer
  // that is not coming, so the question is reported and counts as cancelled.
  if (orvex::Unattended() && !orvex::ActionQueued()) {
    orvex::ReportUnanswered(question);
    return false;
  }
  return RunDialogWindow(session, orvex::modal::OwnerFor(owner), question);
}

}  // namespace orvex::print

using namespace orvex::print;

// Runs the print or print setup dialog on the caller's structure. Input is first copied into a
// session, then the user is asked, and only after acceptance are the caller's handles and fields
// replaced. A cancel therefore leaves the structure as it was.
BOOL PrintDlg(LPPRINTDLG pd) {
  if (!pd || pd->lStructSize < sizeof(PRINTDLG)) return FALSE;
  DialogSession session;
  session.kind = (pd->Flags & PD_PRINTSETUP) ? DialogKind::Setup : DialogKind::Print;
  session.flags = pd->Flags;
  session.minPage = pd->nMinPage ? pd->nMinPage : 1;
  // A maximum of 0 means no limit was given and becomes 65535. A given one is raised to the first
  // page if it lies below it.
  session.maxPage = pd->nMaxPage ? std::max(pd->nMaxPage, static_cast<WORD>(session.minPage)) : 0xFFFF;
  Choice& c = session.choice;
  DEVMODE* mode = Lock(pd->hDevMode);
  DEVNAMES* names = LockNames(pd->hDevNames);
  c.settings = SettingsFrom(mode, names);
  // A positive count declared in the DEVMODE wins over nCopies; without one, nCopies counts, with
  // 0 read as 1.
  c.copies = (mode && (mode->dmFields & DM_COPIES) && mode->dmCopies > 0) ? mode->dmCopies : std::max<int>(1, pd->nCopies);
  c.collate = (pd->Flags & PD_COLLATE) || (mode && mode->dmCollate == DMCOLLATE_TRUE);
  // Unlocking has to wait until the settings, copies and collation have been read. The file name
  // is by then a string of its own and no longer points into this memory.
  if (mode) GlobalUnlock(pd->hDevMode);
  if (names) GlobalUnlock(pd->hDevNames);
  c.range = (pd->Flags & PD_PAGENUMS) ? Range::Pages : (pd->Flags & PD_SELECTION) ? Range::Selection : Range::All;
  c.from = std::max<int>(pd->nFromPage, session.minPage);
  c.to = std::clamp<int>(pd->nToPage ? pd->nToPage : session.maxPage, c.from, session.maxPage);
  // PD_RETURNDEFAULT fills the structure without asking and leaves the shared settings unchanged.
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    const char* caption = session.kind == DialogKind::Setup ? "Print Setup" : "Print";
    if (!Ask(session, pd->hwndOwner, session.kind == DialogKind::Setup ? "PrintSetup" : "Print", caption)) return FALSE;
    SetCurrentSettings(c.settings);
  }
  // The caller's old blocks are freed and new ones put in their place, so copies of the old
  // handles become invalid. This comes after the cancel path, which has to leave them alive.
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  bool devModeCopies = (pd->Flags & PD_USEDEVMODECOPIES) != 0;
  // The count goes into one place and the other gets 1, so that nobody multiplies the two. Three
  // copies give dmCopies 3 and nCopies 1 with PD_USEDEVMODECOPIES, and dmCopies 1 and nCopies 3
  // without it.
  pd->hDevMode = MakeDevMode(c.settings, devModeCopies ? c.copies : 1, c.collate);
  pd->hDevNames = MakeDevNames(c.settings);
  pd->nCopies = static_cast<WORD>(devModeCopies ? 1 : c.copies);
  // These three flags are both input and output: the old values are cleared before the choice is
  // written back.
  pd->Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
  if (c.range == Range::Pages) pd->Flags |= PD_PAGENUMS;
  if (c.range == Range::Selection) pd->Flags |= PD_SELECTION;
  if (c.collate) pd->Flags |= PD_COLLATE;
  pd->nFromPage = static_cast<WORD>(c.from);
  pd->nToPage = static_cast<WORD>(c.to);
  pd->hDC = nullptr;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd->hDC = ::CreatePrinterDC(c.settings);
    // By now the new handles are already in the structure, so they remain the caller's to free
    // even though the call fails.
    if (!pd->hDC) return FALSE;
  }
  return TRUE;
}

BOOL PageSetupDlg(LPPAGESETUPDLG psd) {
  if (!psd || psd->lStructSize < sizeof(PAGESETUPDLG)) return FALSE;
  DialogSession session;
  session.kind = DialogKind::PageSetup;
  session.flags = psd->Flags;
  Choice& c = session.choice;
  DEVMODE* mode = Lock(psd->hDevMode);
  DEVNAMES* names = LockNames(psd->hDevNames);
  c.settings = SettingsFrom(mode, names);
  if (mode) GlobalUnlock(psd->hDevMode);
  if (names) GlobalUnlock(psd->hDevNames);
  bool inches = (psd->Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
  // Margins travel in the caller's units; inside they are hundredths of a millimetre.
  auto in = [&](LONG v) { return inches ? static_cast<LONG>(v * 2.54 + 0.5) : v; };
  // The inverse of `in`; adding 0.5 rounds to the nearest unit. One inch is 1000 for the caller
  // and 1000 * 2.54 = 2540 inside, and 2540 / 2.54 leads back to 1000.
  auto out = [&](LONG v) { return inches ? static_cast<LONG>(v / 2.54 + 0.5) : v; };
  if (psd->Flags & PSD_MARGINS)
    c.margins = RECT{in(psd->rtMargin.left), in(psd->rtMargin.top), in(psd->rtMargin.right), in(psd->rtMargin.bottom)};
  else
    c.margins = RECT{2500, 2500, 2500, 2500};
  if (!(psd->Flags & PSD_RETURNDEFAULT)) {
    if (!Ask(session, psd->hwndOwner, "PageSetup", "Page Setup")) return FALSE;
    // Only the paper and its orientation are remembered. Resolution and output file may have come
    // from the caller's memory, so the shared values of those are kept.
    PrintSettings keep = CurrentSettings();
    keep.paperSize = c.settings.paperSize;
    keep.paperWidth = c.settings.paperWidth;
    keep.paperLength = c.settings.paperLength;
    keep.orientation = c.settings.orientation;
    SetCurrentSettings(keep);
  }
  if (psd->hDevMode) GlobalFree(psd->hDevMode);
  if (psd->hDevNames) GlobalFree(psd->hDevNames);
  psd->hDevMode = MakeDevMode(c.settings, 1, false);
  psd->hDevNames = MakeDevNames(c.settings);
  // Starting from 0 matters when defaults are returned without a check: for an unknown paper
  // PaperTenthsMm writes nothing and the reported size is 0 by 0.
  int w = 0, h = 0;
  PaperTenthsMm(c.settings, &w, &h);
  if (c.settings.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  // The factor 10 turns tenths into hundredths of a millimetre before the conversion. Upright A4
  // comes out as 21000 by 29700, or 8268 by 11693 in thousandths of an inch.
  psd->ptPaperSize = POINT{out(w * 10), out(h * 10)};
  psd->rtMargin = RECT{out(c.margins.left), out(c.margins.top), out(c.margins.right), out(c.margins.bottom)};
  psd->rtMinMargin = RECT{0, 0, 0, 0};
  return TRUE;
}

// ---- CPrintDialog ---------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  m_pd.lStructSize = sizeof(m_pd);
  // A dialog that really prints asks for a printer DC; the setup form does not.
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nFromPage = 1;
  m_pd.nToPage = 0xFFFF;
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
  m_pd.nCopies = 1;
}

// The device mode and names belong to the dialog; the printer DC to whoever asked for it.
CPrintDialog::~CPrintDialog() {
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
}

// The owner is the one already set, else the parent, else the application's main window. Whatever
// is found stays in m_pd for later calls.
INT_PTR CPrintDialog::DoModal() {
  if (!m_pd.hwndOwner && m_pParentWnd) m_pd.hwndOwner = m_pParentWnd->m_hWnd;
  if (!m_pd.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_pd.hwndOwner = main->m_hWnd;
  return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

// Fills the structure without showing a dialog by setting PD_RETURNDEFAULT for this one call.
// Afterwards the former flags return, joined with the page, selection and collate flags PrintDlg
// set, so a later DoModal does ask. If PD_RETURNDC is set, this call creates a DC as well.
BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = PrintDlg(&m_pd);
  m_pd.Flags = flags | (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE));
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  m_pd.hDC = ::CreatePrinterDC(GetPrintSettings());
  return m_pd.hDC;
}

// Follows the split PrintDlg makes: with PD_USEDEVMODECOPIES the real count is in the DEVMODE and
// nCopies is just 1.
int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES)
    if (LPDEVMODE dm = GetDevMode()) return dm->dmCopies;
  return m_pd.nCopies;
}

BOOL CPrintDialog::GetCollate() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES)
    if (LPDEVMODE dm = GetDevMode()) return dm->dmCollate == DMCOLLATE_TRUE;
  return (m_pd.Flags & PD_COLLATE) != 0;
}

// The memory stays valid while the dialog holds it; GlobalLock of fixed memory needs no unlock.
LPDEVMODE CPrintDialog::GetDevMode() const { return Lock(m_pd.hDevMode); }

namespace {
CString NameAt(HGLOBAL names, WORD DEVNAMES::*field) {
  DEVNAMES* dn = LockNames(names);
  if (!dn) return CString();
  // The member access binds tighter than the plus, so this is the start of the block plus the
  // chosen offset. The text is copied into the CString before the memory is unlocked.
  CString text(reinterpret_cast<const char*>(dn) + dn->*field);
  GlobalUnlock(names);
  return text;
}
}  // namespace

CString CPrintDialog::GetDriverName() const { return NameAt(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetDeviceName() const { return NameAt(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetPortName() const { return NameAt(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

// Rebuilds the settings from the dialog's own memory. Whatever that memory does not hold, for
// instance before the dialog has run, comes from the shared settings.
PrintSettings CPrintDialog::GetPrintSettings() const {
  DEVMODE* mode = GetDevMode();
  DEVNAMES* names = LockNames(m_pd.hDevNames);
  PrintSettings s = SettingsFrom(mode, names);
  if (names) GlobalUnlock(m_pd.hDevNames);
  return s;
}

// ---- CPageSetupDialog -----------------------------------------------------------------------

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  m_psd.lStructSize = sizeof(m_psd);
  m_psd.Flags = flags;
}

// PageSetupDlg replaces both handles with new memory, and the dialog object owns whatever is there
// at the end.
CPageSetupDialog::~CPageSetupDialog() {
  if (m_psd.hDevMode) GlobalFree(m_psd.hDevMode);
  if (m_psd.hDevNames) GlobalFree(m_psd.hDevNames);
}

INT_PTR CPageSetupDialog::DoModal() {
  // Unlike CPrintDialog, this does not fall back to the main window: without a parent the owner
  // stays null.
  if (!m_psd.hwndOwner && m_pParentWnd) m_psd.hwndOwner = m_pParentWnd->m_hWnd;
  return PageSetupDlg(&m_psd) ? IDOK : IDCANCEL;
}

// Either pointer may be null. The values are in the units chosen by the flags, thousandths of an
// inch or hundredths of a millimetre, since PageSetupDlg has already converted them.
void CPageSetupDialog::GetMargins(RECT* margins, RECT* minMargins) const {
  if (margins) *margins = m_psd.rtMargin;
  if (minMargins) *minMargins = m_psd.rtMinMargin;
}

LPDEVMODE CPageSetupDialog::GetDevMode() const { return Lock(m_psd.hDevMode); }

CString CPageSetupDialog::GetDeviceName() const { return NameAt(m_psd.hDevNames, &DEVNAMES::wDeviceOffset); }
