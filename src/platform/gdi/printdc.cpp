// The printer DC: pages drawn in printer dots into a PDF file.
#include "platform/printdc.h"

#include <cairo-pdf.h>

#include <cmath>
#include <cstdio>

#include "dcobj.h"
#include "platform/path.h"
#include "print.h"

using namespace gdi;

namespace {

struct Paper {
  short code;
  double widthMm, heightMm;  // portrait
};

constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 215.9, 279.4}, {DMPAPER_LEGAL, 215.9, 355.6}, {DMPAPER_A3, 297, 420},
    {DMPAPER_A4, 210, 297},         {DMPAPER_A5, 148, 210},        {DMPAPER_B4, 257, 364},
    {DMPAPER_B5, 182, 257},
};

bool PaperSize(const PrintSettings& s, double* w, double* h) {
  if (s.paperSize == 0) {
    *w = s.paperWidth / 10.0;
    *h = s.paperLength / 10.0;
    return *w > 0 && *h > 0;
  }
  for (const Paper& p : kPapers) {
    if (p.code == s.paperSize) {
      *w = p.widthMm;
      *h = p.heightMm;
      return true;
    }
  }
  return false;
}

DcObj* Printer(HDC hdc) {
  auto* dc = Lookup<DcObj>(hdc);
  return dc && dc->Job() ? dc : nullptr;
}

double Points(double mm) { return mm / 25.4 * 72.0; }

HDC MakePrinter(const PrintSettings& settings, double w, double h, bool preview);

}  // namespace

HDC CreatePrinterDC(const PrintSettings& settings) {
  double w, h;
  if (!PaperSize(settings, &w, &h) || settings.dpi < 72 || settings.dpi > 2400) return nullptr;
  return MakePrinter(settings, w, h, false);
}

HDC CreatePreviewDC(const PrintSettings& settings) {
  double w, h;
  if (!PaperSize(settings, &w, &h) || settings.dpi < 72 || settings.dpi > 2400) return nullptr;
  return MakePrinter(settings, w, h, true);
}

BOOL SetPreviewPage(HDC hdc, CSurface* page) {
  DcObj* dc = Printer(hdc);
  if (!dc || !dc->Job()->preview || dc->Job()->inPage) return FALSE;
  dc->DropCairo();
  dc->Job()->page = page;
  dc->InvalidateClip();
  return TRUE;
}

namespace {

HDC MakePrinter(const PrintSettings& settings, double w, double h, bool preview) {
  if (settings.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  auto job = std::make_unique<PrintJob>();
  job->dpi = settings.dpi;
  job->widthMm = w;
  job->heightMm = h;
  job->widthDots = static_cast<int>(std::lround(w / 25.4 * settings.dpi));
  job->heightDots = static_cast<int>(std::lround(h / 25.4 * settings.dpi));
  job->output = settings.outputFile.str();
  job->preview = preview;
  auto* dc = new DcObj(DcKind::Printer, nullptr, POINT{0, 0});
  dc->SetJob(std::move(job));
  SelectDefaults(*dc);
  return static_cast<HDC>(Register(dc));
}

}  // namespace

int StartDoc(HDC hdc, const DOCINFO* info) {
  DcObj* dc = Printer(hdc);
  if (!dc || dc->Job()->Started()) return SP_ERROR;
  PrintJob& job = *dc->Job();
  if (job.preview) {
    job.previewStarted = true;
    job.pages = 0;
    job.inPage = false;
    dc->DropCairo();
    dc->InvalidateClip();
    return 1;
  }
  std::string path = orvex::path::Normalize(info && info->lpszOutput ? info->lpszOutput : job.output.c_str()).str();
  if (path.empty()) return SP_ERROR;
  cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), Points(job.widthMm), Points(job.heightMm));
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    return SP_ERROR;
  }
  if (info && info->lpszDocName) cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
  job.pdf = pdf;
  job.activeFile = path;
  job.pages = 0;
  job.inPage = false;
  dc->DropCairo();
  dc->InvalidateClip();
  return 1;
}

int StartPage(HDC hdc) {
  DcObj* dc = Printer(hdc);
  if (!dc || !dc->Job()->Started() || dc->Job()->inPage) return SP_ERROR;
  dc->Job()->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  DcObj* dc = Printer(hdc);
  if (!dc || !dc->Job()->inPage) return SP_ERROR;
  cairo_t* cr = dc->Cairo();
  if (!cr) return SP_ERROR;
  if (dc->Job()->preview) {
    dc->DropCairo();  // the page's pixels are complete for whoever shows them
  } else {
    cairo_show_page(cr);
  }
  dc->Job()->inPage = false;
  ++dc->Job()->pages;
  return 1;
}

int EndDoc(HDC hdc) {
  DcObj* dc = Printer(hdc);
  if (!dc || !dc->Job()->Started()) return SP_ERROR;
  if (dc->Job()->inPage) EndPage(hdc);
  PrintJob& job = *dc->Job();
  if (job.preview) {
    dc->DropCairo();
    job.previewStarted = false;
    return 1;
  }
  dc->DropCairo();
  cairo_surface_finish(job.pdf);
  bool ok = cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(job.pdf);
  job.pdf = nullptr;
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  DcObj* dc = Printer(hdc);
  if (!dc || !dc->Job()->Started()) return SP_ERROR;
  PrintJob& job = *dc->Job();
  if (job.preview) {
    dc->DropCairo();
    job.previewStarted = false;
    job.inPage = false;
    return 1;
  }
  dc->DropCairo();
  cairo_surface_finish(job.pdf);
  cairo_surface_destroy(job.pdf);
  job.pdf = nullptr;
  job.inPage = false;
  std::remove(job.activeFile.c_str());
  return 1;
}
