// The process-wide setting the forms suites run in: a scratch folder removed at exit, the control
// registry of a suite's fixtures with the painter library, the control factory loaded, and a
// program main window of the suite's type.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CtrlFactory.h"
#include "Memory/MemoryImpl.h"
#include "platform/mfc.h"

namespace orvex::test {

template <class MainWindow>
struct FormsEnvironment {
  std::string root;
  CWinApp app;
  MainWindow mainWindow;

  // `folders` points the configuration's folders into `root` before the controls load.
  FormsEnvironment(const char* appName, const char* folderPrefix, const std::string& registry,
                   const std::function<void(const std::string& root)>& folders)
      : app(appName) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) root = pattern;
    CMemoryImpl::SetValue("File", "Fennick", registry.c_str());
    CMemoryImpl::SetValue("File", "BrushwrightDLL", "Brushwright.dll");
    folders(root);
    CCtrlFactory::Load();
    mainWindow.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    app.m_pMainWnd = &mainWindow;
  }
  ~FormsEnvironment() {
    app.m_pMainWnd = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  FormsEnvironment(const FormsEnvironment&) = delete;
  FormsEnvironment& operator=(const FormsEnvironment&) = delete;
};

}  // namespace orvex::test
