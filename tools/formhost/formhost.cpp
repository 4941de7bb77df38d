// formhost: opens one form file the way the browser will, in a window of its own, with the
// application object made from a config.xml as the browser makes it (it starts the channel
// manager when that is not running and closes it at the end; the form loads the painter and the
// controls itself).
//
//   formhost FORM.xml [--design] [--config FILE] [--arg TEXT] [--zoom N] [--size WxH]
//                     [--events FILE] [--png FILE] [--save FILE] [--print FILE] [--log FILE]
//
//   --design       the form opened for design, as the form designer opens it: no script runs,
//                  the input selects, moves, sizes, deletes and (with a type armed on the palette
//                  at the left) creates controls, the File menu saves the form (Designer.h has the
//                  designer's own keys and its menus), and --save writes the edited form
//   --config FILE  the configuration (default dist/config.xml of the working folder, else of the
//                  source tree the program was built from)
//   --arg TEXT     the argument the form is opened with (its OnLoad gets it)
//   --zoom N       the form's zoom in percent
//   --size WxH     the size of the form's area in the window (default: the form's size); the form
//                  is sized to it, except in design, where the form keeps its own size and the
//                  area shows scroll bars where the form does not fit
//   --events FILE  recorded input played into the form once it is open (format: Replay.h)
//   --png FILE     a picture of the window's client area, taken after the input
//   --save FILE    the form saved back, plain, after the input
//   --print FILE   the form's print control printed to a PDF file (A4, 600 dots per inch) after
//                  the input, as the browser's print command prints it
//   --log FILE     the log file (default: the daily log of the configured log folder)
//
// With --png, --save or --print the run is headless (SDL_VIDEODRIVER=offscreen unless set) and
// ends when the pictures and files are written. Otherwise the window stays until it is closed;
// that needs a display. Exit codes: 0 done, 1 the form did not open or a step failed, 2 bad
// arguments or a missing configuration, library or display.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Application.h"
#include "CtrlBase.h"
#include "Designer.h"
#include "FormLibrary.h"
#include "HostProgram.h"
#include "HostWindow.h"
#include "Memory/MemoryImpl.h"
#include "MessagePump.h"
#include "Quillon/Log.h"
#include "Replay.h"
#include "api/FormCtrl.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"
#include "platform/savefile.h"
#include "platform/usage.h"
#include "platform/winapp.h"

namespace {

struct Options {
  const char* form = nullptr;
  std::string config;
  const char* arg = nullptr;
  const char* events = nullptr;
  const char* png = nullptr;
  const char* save = nullptr;
  const char* print = nullptr;
  const char* log = nullptr;
  int zoom = 0;
  int width = 0;
  int height = 0;
  bool design = false;

  bool Headless() const { return png || save || print; }
};

const char kUsage[] =
    "usage: formhost FORM.xml [--design] [--config FILE] [--arg TEXT] [--zoom N] [--size WxH]\n"
    "                [--events FILE] [--png FILE] [--save FILE] [--print FILE] [--log FILE]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "formhost: %s\n%s", why, kUsage);
  return 2;
}

// Reads the options; an empty answer means they are good, else it says what is wrong.
std::string Parse(int argc, char** argv, Options& o) {
  const char* config = nullptr;
  const char* zoom = nullptr;
  const char* size = nullptr;
  const formhost::ValuedOption valued[] = {{"--config", &config}, {"--arg", &o.arg},       {"--zoom", &zoom},
                                           {"--size", &size},     {"--events", &o.events}, {"--png", &o.png},
                                           {"--save", &o.save},   {"--print", &o.print},   {"--log", &o.log}};
  // The one option without a value is taken out before the others are read.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--design") == 0) o.design = true;
    else args.push_back(argv[i]);
  }
  const std::string problem =
      formhost::ParseCommandLine(static_cast<int>(args.size()), args.data(), valued, &o.form, "form file");
  if (!problem.empty()) return problem;
  o.config = config ? config : formhost::DefaultConfig(ORVEX_SOURCE_DIR);
  if (zoom && (std::sscanf(zoom, "%d", &o.zoom) != 1 || o.zoom < 10 || o.zoom > 1000))
    return "--zoom takes a percentage from 10 to 1000";
  if (size && !formhost::ParseSize(size, 1, 1 << 20, o.width, o.height)) return "--size takes WIDTHxHEIGHT, e.g. 800x600";
  return "";
}

CString LogFile() {
  CString file = CLog::GetLogFile();
  return file.IsEmpty() ? CMemoryImpl::GetLogDir() : file;
}

class CFormHost {
 public:
  CFormHost(const Options& options, CWinApp& app, CFormLibrary& library, IApplication& application)
      : m_o(options), m_app(app), m_library(library), m_application(application) {}
  ~CFormHost() {
    m_host.SetForm(nullptr);
    m_host.m_onCommand = nullptr;
    m_host.m_canClose = nullptr;
    if (auto* app = dynamic_cast<CHostApp*>(&m_app)) app->m_filter = nullptr;
    if (m_o.design) m_application.CloseForm(m_pForm);
    else m_library.Destroy(m_pForm);
    if (m_host.m_hWnd) m_host.DestroyWindow();
  }

  int Run() {
    CReplay replay;
    CString error;
    if (m_o.events && !replay.Load(m_o.events, error)) return Fail(2, "%s: %s", m_o.events, error.GetString());
    if (!m_host.CreateHost(CString::Formatted("formhost - %s", m_o.form))) return Fail(2, "cannot make a window");
    m_app.m_pMainWnd = &m_host;
    const char* driver = orvex::display::DriverName();
    if (!*driver) return Fail(2, "no display could be opened");
    // A headless run's pictures show what the input did however long it took: a blinking caret
    // would be in them or not by the time the run took, and on a busy machine differ run to run.
    if (m_o.Headless()) ::SetCaretBlinkTime(INFINITE);
    if (!Open()) {
      const CString why = m_pForm ? m_pForm->GetOpenError() : CString("the forms library made no form");
      return Fail(1, "%s did not open: %s (the log %s has more)", m_o.form, why.IsEmpty() ? "no reason given" : why.GetString(),
                  LogFile().GetString());
    }
    Show();
    if (m_o.events && !replay.Play(m_pForm, m_app, error)) return Fail(1, "%s: %s", m_o.events, error.GetString());
    if (m_o.png && !::IsWindow(m_host.m_hWnd)) return Fail(1, "the form closed its window; no picture taken");
    if (m_o.png && !orvex::display::CapturePng(m_host.m_hWnd, m_o.png, true))
      return Fail(1, "cannot write %s", m_o.png);
    if (m_o.png) std::printf("formhost: wrote %s\n", m_o.png);
    CString why;
    if (m_o.save && !Save(why)) return Fail(1, "cannot save the form to %s: %s", m_o.save, why.GetString());
    if (m_o.print && !Print()) return Fail(1, "cannot print the form to %s", m_o.print);
    if (m_o.Headless()) return 0;
    if (formhost::ShowsNothing(driver)) {
      std::printf("formhost: the \"%s\" display shows nothing; done after the replay\n", driver);
      return 0;
    }
    return m_app.Run();
  }

 private:
  int Fail(int code, const char* format, ...) ORVEX_PRINTF(3, 4) {
    va_list args;
    va_start(args, format);
    std::fputs("formhost: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    return code;
  }

  bool Open() {
    if (m_o.design) return OpenDesign();
    m_pForm = m_library.Create();
    if (!m_pForm) return false;
    m_pForm->SetApplication(&m_application);
    if (m_o.arg) m_pForm->SetArgument(m_o.arg);
    if (!m_pForm->Open(m_host.m_hWnd, m_o.form)) return false;
    if (m_o.zoom) m_pForm->SetZoom(m_o.zoom);
    m_host.SetForm(m_pForm);
    // The host takes the form's size (zoomed), as the browser's view sizes its frame.
    RECT rect{0, 0, 0, 0};
    if (CCtrlBase* own = m_pForm->FindControl(nullptr)) own->GetRect(&rect);
    m_host.SetClientSize(m_o.width ? m_o.width : rect.right, m_o.height ? m_o.height : rect.bottom);
    return true;
  }

  // Through the application object, as the designer opens a form: it makes a design-mode form.
  bool OpenDesign() {
    if (!m_designer.CreatePalette(&m_host) || !m_host.SetLeftPane(&m_designer.Palette(), CPalette::kWidth)) return false;
    m_pForm = m_application.OpenForm(m_host.FormParent(), m_o.form, 0, m_o.arg, nullptr, nullptr);
    if (!m_pForm || !m_designer.Attach(m_pForm, m_o.form)) return false;
    if (auto* app = dynamic_cast<CHostApp*>(&m_app)) app->m_filter = [this](MSG* msg) { return m_designer.Filter(msg); };
    ::SetMenu(m_host.m_hWnd, CDesigner::MakeMenu());
    m_host.m_onCommand = [this](UINT id) { return m_designer.OnCommand(id); };
    m_host.m_canClose = [this] { return m_designer.CanClose(); };
    m_host.SetForm(m_pForm);
    RECT rect{0, 0, 0, 0};
    if (CCtrlBase* own = m_pForm->FindControl(nullptr)) own->GetRect(&rect);
    m_host.SetClientSize(m_o.width ? m_o.width : rect.right, m_o.height ? m_o.height : rect.bottom);
    return true;
  }

  void Show() {
    m_host.ShowWindow(SW_SHOW);
    m_host.UpdateWindow();
    ::SetForegroundWindow(m_host.m_hWnd);
    HWND focus = ::GetFocus();
    if (!focus || (focus != m_host.m_hWnd && !::IsChild(m_host.m_hWnd, focus))) ::SetFocus(m_pForm->GetFormHwnd());
    formhost::PumpUntilIdle(m_app);
  }

  // Through a file beside the target, as the designer's File menu saves: a save that fails keeps
  // the file that was there.
  bool Save(CString& why) {
    CSaveFile file;
    if (!file.Open(m_o.save) || !m_pForm->SavePlainText(file) || !file.Commit()) {
      why = file.GetErrorReason().IsEmpty() ? CString("the form could not be written") : file.GetErrorReason();
      return false;
    }
    std::printf("formhost: saved %s\n", m_o.save);
    return true;
  }

  // The page loop of a print command: the print control says how many pages it has; one that
  // does not say prints one page.
  bool Print() {
    PrintSettings settings;
    settings.outputFile = m_o.print;
    CDC dc;
    if (!dc.Attach(CreatePrinterDC(settings)) || dc.StartDoc(m_o.form) <= 0) return false;
    CPrintInfo info;
    m_pForm->OnPreparePrinting(&info);
    m_pForm->OnBeginPrinting(&dc, &info);
    const bool counted = info.GetMaxPage() != 0xFFFF;
    UINT printed = 0;
    for (UINT page = info.GetMinPage(); page <= info.GetMaxPage() && (counted || page == 1); ++page) {
      if (dc.StartPage() <= 0) return false;
      info.m_nCurPage = page;
      info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      m_pForm->OnPrint(&dc, &info);
      if (dc.EndPage() <= 0) return false;
      ++printed;
    }
    m_pForm->OnEndPrinting(&dc, &info);
    if (dc.EndDoc() <= 0) return false;
    std::printf("formhost: printed %u page%s to %s\n", printed, printed == 1 ? "" : "s", m_o.print);
    return true;
  }

  const Options& m_o;
  CWinApp& m_app;
  CFormLibrary& m_library;
  IApplication& m_application;
  CHostWindow m_host;
  CDesigner m_designer;
  IFormCtrl* m_pForm = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv, kUsage);
  Options options;
  const std::string problem = Parse(argc, argv, options);
  if (!problem.empty()) return Usage(problem.c_str());
  return formhost::RunHost("formhost", options.config, options.log, options.Headless(), "form",
                           [&](CWinApp& app, CFormLibrary& library, IApplication& application) {
                             return CFormHost(options, app, library, application).Run();
                           });
}
