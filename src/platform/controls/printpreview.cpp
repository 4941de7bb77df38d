// Print jobs: the dialog a document asks for through DoPreparePrinting, and the page loop into
// the printer DC.
#include <cstdio>
#include <map>

#include "platform/printpreview.h"
#include "printpreview_private.h"

namespace orvex::print {

namespace {

// The jobs running on this thread, by the print information their document sees.
std::map<const CPrintInfo*, PrintJob*>& Jobs() {
  thread_local std::map<const CPrintInfo*, PrintJob*> jobs;
  return jobs;
}

}  // namespace

PrintJob::PrintJob(CPrintInfo* info, HWND owner, bool direct, bool preview)
    : m_info(info), m_owner(owner), m_direct(direct), m_preview(preview), m_dialog(FALSE) {
  Jobs()[info] = this;
}

PrintJob::~PrintJob() {
  Jobs().erase(m_info);
  if (m_dialog.m_pd.hDC) ::DeleteDC(m_dialog.m_pd.hDC);
}

PrintJob* PrintJob::Of(const CPrintInfo* info) {
  auto it = Jobs().find(info);
  return it == Jobs().end() ? nullptr : it->second;
}

BOOL PrintJob::Prepare() {
  CPrintDialog& dlg = m_dialog;
  dlg.m_pd.hwndOwner = m_owner;
  dlg.m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(m_info->GetMinPage(), 0xFFFF));
  dlg.m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(m_info->GetMaxPage(), 0xFFFF));
  dlg.m_pd.nFromPage = dlg.m_pd.nMinPage;
  dlg.m_pd.nToPage = dlg.m_pd.nMaxPage;
  // A document that knows its pages lets the user pick some.
  if (m_info->GetMaxPage() != 0xFFFF) dlg.m_pd.Flags &= ~static_cast<DWORD>(PD_NOPAGENUMS);
  if (m_preview) dlg.m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDC);
  if (dlg.m_pd.hDC) {
    ::DeleteDC(dlg.m_pd.hDC);
    dlg.m_pd.hDC = nullptr;
  }
  BOOL ok = (m_direct || m_preview) ? dlg.GetDefaults() : dlg.DoModal() == IDOK;
  if (!ok) return FALSE;
  if (!m_preview && !dlg.m_pd.hDC) {
    std::fprintf(stderr, "print: no printer DC (is a PDF file named?)\n");
    return FALSE;
  }
  m_prepared = true;
  return TRUE;
}

BOOL DoPreparePrinting(CPrintInfo* info) {
  PrintJob* job = PrintJob::Of(info);
  if (!job) {
    std::fprintf(stderr, "print: DoPreparePrinting outside a print job\n");
    return FALSE;
  }
  return job->Prepare();
}

namespace {

// One page into the DC: FALSE when the printer failed (the job stops).
bool PrintPage(const CPrintHooks& hooks, CDC& dc, CPrintInfo& info, UINT page, bool* more) {
  info.m_nCurPage = page;
  info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  // A document that does not say how many pages it has prints one, unless it asks for more.
  info.m_bContinuePrinting = info.GetMaxPage() != 0xFFFF || page == info.GetMinPage();
  if (hooks.prepareDC) hooks.prepareDC(&dc, &info);
  if (!info.m_bContinuePrinting) {
    *more = false;
    return true;
  }
  if (dc.StartPage() <= 0) return false;
  if (hooks.print) hooks.print(&dc, &info);
  return dc.EndPage() > 0;
}

}  // namespace

BOOL PrintDocument(const CPrintHooks& hooks, HWND owner, BOOL direct) {
  CPrintInfo info;
  PrintJob job(&info, owner, direct != FALSE, false);
  if (hooks.prepare ? !hooks.prepare(&info) : !DoPreparePrinting(&info)) return FALSE;
  if (!job.Prepared() && !job.Prepare()) return FALSE;  // the document did not ask for the dialog
  CPrintDialog& dlg = job.Dialog();
  CDC dc;
  dc.Attach(dlg.m_pd.hDC);
  CString title = hooks.docName.IsEmpty() ? CString("Document") : hooks.docName;
  DOCINFO doc{sizeof(DOCINFO), title, nullptr, nullptr, 0};
  if (dc.StartDoc(&doc) <= 0) {
    // The document ends what its preparation started; the user learns why nothing was printed.
    if (hooks.end) hooks.end(&dc, &info);
    dc.Detach();
    CString text;
    text.Format("The PDF file \"%s\" cannot be written.", dlg.GetPortName().GetString());
    ::MessageBox(owner, text, "Print", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (hooks.begin) hooks.begin(&dc, &info);
  UINT from = dlg.PrintRange() ? static_cast<UINT>(dlg.GetFromPage()) : info.GetMinPage();
  UINT to = dlg.PrintRange() ? static_cast<UINT>(dlg.GetToPage()) : info.GetMaxPage();
  int copies = std::max(1, dlg.GetCopies());
  bool collate = dlg.GetCollate();
  // Collated copies repeat the document, the others repeat each page.
  int outer = collate ? copies : 1, inner = collate ? 1 : copies;
  bool ok = true;
  for (int c = 0; c < outer && ok; ++c) {
    bool more = true;
    for (UINT page = from; page <= to && more && ok; ++page)
      for (int k = 0; k < inner && more && ok; ++k) ok = PrintPage(hooks, dc, info, page, &more);
  }
  if (hooks.end) hooks.end(&dc, &info);
  if (ok) ok = dc.EndDoc() > 0;
  else dc.AbortDoc();
  dc.Detach();
  return ok;
}

}  // namespace orvex::print
