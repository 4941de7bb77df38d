// A print job: the PDF file a printer DC's pages go to.
#pragma once

#include <cairo.h>

#include <string>

namespace gdi {

struct PrintJob {
  int dpi = 600;
  int widthDots = 0;  // page size in device units, orientation applied
  int heightDots = 0;
  double widthMm = 0;
  double heightMm = 0;
  std::string output;           // from the print settings
  std::string activeFile;       // the file of the running document
  cairo_surface_t* pdf = nullptr;  // between StartDoc and EndDoc/AbortDoc
  bool inPage = false;
  int pages = 0;

  ~PrintJob() {
    if (pdf) cairo_surface_destroy(pdf);
  }
};

}  // namespace gdi
