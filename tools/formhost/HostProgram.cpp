#include "HostProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Application.h"
#include "FormLibrary.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/winapp.h"

namespace formhost {

std::string DefaultConfig(const char* sourceDir) {
  if (FILE* f = std::fopen("dist/config.xml", "rb")) {
    std::fclose(f);
    return "dist/config.xml";
  }
  return std::string(sourceDir) + "/dist/config.xml";
}

std::string ParseCommandLine(int argc, char** argv, const ValuedOption* options, std::size_t count, const char** file,
                             const char* what) {
  for (int i = 1; i < argc; ++i) {
    const ValuedOption* hit = nullptr;
    for (std::size_t k = 0; k < count; ++k)
      if (std::strcmp(argv[i], options[k].flag) == 0) hit = &options[k];
    if (hit) {
      if (i + 1 >= argc) return std::string(hit->flag) + " needs a value";
      *hit->target = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return std::string("unknown option ") + argv[i];
    } else if (*file) {
      return std::string("one ") + what + " at a time";
    } else {
      *file = argv[i];
    }
  }
  return *file ? "" : std::string("no ") + what + " given";
}

bool ParseSize(const char* text, int low, int high, int& width, int& height) {
  char x = 0;
  return std::sscanf(text, "%d%c%d", &width, &x, &height) == 3 && x == 'x' && width >= low && height >= low &&
         width <= high && height <= high;
}

bool HasDisplay() { return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool ShowsNothing(const char* driver) { return !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"); }

int RunHost(const char* program, const std::string& config, const char* log, bool headless, const char* what,
            const std::function<int(CWinApp&, CFormLibrary&, IApplication&)>& run) {
  // Lines reach a pipe as they are written, whatever happens later.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "%s: no display to show the %s on; use --png FILE for a picture, or run it under Xvfb "
                 "(scripts/start does)\n",
                 program, what);
    return 2;
  }
  CMemoryImpl memory;
  if (!memory.Init(config.c_str())) {
    std::fprintf(stderr, "%s: the configuration %s could not be loaded\n", program, config.c_str());
    return 2;
  }
  CHostApp app(program);
  IApplication* application = CreateApplication(config.c_str());
  // The application opens the daily log; a log file asked for replaces it.
  if (log) CLog::SetLogFile(log, CMemoryImpl::GetValue("Application", "ShowError") != "No");
  // The menu as the browser has it: sub-forms find their screens' forms by menu code.
  LoadDataManager(application);
  CFormLibrary library;
  CString error;
  int result = 2;
  if (library.Load("Holdane.dll", error)) result = run(app, library, *application);
  else std::fprintf(stderr, "%s: %s\n", program, error.GetString());
  DestroyApplication(application);
  return result;
}

}  // namespace formhost
