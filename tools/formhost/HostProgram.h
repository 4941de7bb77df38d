// What the host programs (formhost, charthost) share around their window: the configuration
// they default to, their command line of one file and options with values, and which displays
// show anything.
#pragma once

#include <functional>
#include <string>

#include "platform/winapp.h"

class CFormLibrary;
class IApplication;

// The host programs' application object: a filter, when one is set, sees every message of the
// loop before the windows pre-translate it (the form designer's routing of the form's input).
class CHostApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  std::function<BOOL(MSG*)> m_filter;

  BOOL PreTranslateMessage(MSG* msg) override {
    if (m_filter && m_filter(msg)) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
  }
};

namespace formhost {

// An option that takes a value: "--flag VALUE" stores VALUE in *target.
struct ValuedOption {
  const char* flag;
  const char** target;
};

// dist/config.xml of the working folder when there is one, else of the source tree.
std::string DefaultConfig(const char* sourceDir);
// Reads one file argument (into *file) and the options; an empty answer means they are good,
// else it says what is wrong. `what` names the file in the answers ("form file").
template <std::size_t N>
std::string ParseCommandLine(int argc, char** argv, const ValuedOption (&options)[N], const char** file,
                             const char* what);
std::string ParseCommandLine(int argc, char** argv, const ValuedOption* options, std::size_t count, const char** file,
                             const char* what);
// WIDTHxHEIGHT within the limits.
bool ParseSize(const char* text, int low, int high, int& width, int& height);
// Some display can be opened (one is named in the environment).
bool HasDisplay();
// The drivers that draw nowhere a person could look.
bool ShowsNothing(const char* driver);

// What a host program does once the display is known to exist: the configuration loaded, the
// application object made from it (with the log file asked for), the forms library bound; then
// `run`'s exit code. `program` names the program in its messages; 2 when a step fails.
int RunHost(const char* program, const std::string& config, const char* log, bool headless, const char* what,
            const std::function<int(CWinApp&, CFormLibrary&, IApplication&)>& run);

template <std::size_t N>
std::string ParseCommandLine(int argc, char** argv, const ValuedOption (&options)[N], const char** file,
                             const char* what) {
  return ParseCommandLine(argc, argv, options, N, file, what);
}

}  // namespace formhost
