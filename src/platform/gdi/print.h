// A print job: the PDF file a printer DC's pages go to, or for print preview the screen surface
// of the page being shown.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/surface.h"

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
  // Preview: no file; pages are drawn onto `page`, scaled from printer dots to its pixels.
  bool preview = false;
  bool previewStarted = false;
  CSurface* page = nullptr;

  bool Started() const { return preview ? previewStarted : pdf != nullptr; }
  cairo_surface_t* Target() const {
    if (!preview) return pdf;
    return previewStarted && page ? page->CairoSurface() : nullptr;
  }
  double ScaleX() const { return preview ? (page ? double(page->Width()) / widthDots : 1.0) : 72.0 / dpi; }
  double ScaleY() const { return preview ? (page ? double(page->Height()) / heightDots : 1.0) : 72.0 / dpi; }

  ~PrintJob() {
    if (pdf) cairo_surface_destroy(pdf);
  }
};

}  // namespace gdi
