// Shared pieces of the flight-operations plug-in tests: a run-time form with a real Python
// engine that places one control, a scratch folder, printing a control into a PDF file and
// reading the PDF back with the poppler tools.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "balsor_test_util.h"
#include "platform/dc.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"

namespace skerrow_test {

struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skerrow-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Prints one page of the control into the PDF file on A4 paper (landscape when asked), as the
// form's print job does.
template <class Control>
bool PrintToPdf(Control& control, const std::string& pdf, bool landscape = false) {
  PrintSettings settings;
  settings.dpi = 300;
  settings.orientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  settings.outputFile = pdf.c_str();
  CDC dc;
  if (!dc.Attach(CreatePrinterDC(settings))) return false;
  CPrintInfo info;
  info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  if (dc.StartDoc("control") <= 0 || dc.StartPage() <= 0) return false;
  control.BeginPrinting(&dc, &info);
  control.Print(&dc, &info);
  control.EndPrinting(&dc, &info);
  return dc.EndPage() > 0 && dc.EndDoc() > 0;
}

// A run-time form of the given size with a real Python engine; the control is placed on it.
template <class Control>
struct ControlForm {
  ScriptedForm host;
  std::unique_ptr<Control> control;

  ControlForm(const char* name, const char* element, int width = 800, int height = 600, bool runTime = true)
      : host(runTime, width, height) {
    control = std::make_unique<Control>();
    control->SetName(name);
    control->SetFormCtrl(&host.form);
    control->LoadFastXML(element);
    EXPECT_TRUE(host.form.Place(control.get()));
  }
  ~ControlForm() { host.form.RemoveControl(control.get()); }
  bool Script(const std::string& code) { return host.RunScript(code.c_str()); }
};

}  // namespace skerrow_test
