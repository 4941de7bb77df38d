// A print job in progress: the print information the document sees and the dialog that gives
// its printer, found again when the document calls DoPreparePrinting.
#pragma once

#include "platform/printpreview.h"

namespace orvex::print {

class PrintJob {
 public:
  PrintJob(CPrintInfo* info, HWND owner, bool direct, bool preview);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  static PrintJob* Of(const CPrintInfo* info);
  // The dialog, or the application's printer for a direct print or a preview.
  BOOL Prepare();
  bool Prepared() const { return m_prepared; }
  CPrintDialog& Dialog() { return m_dialog; }

 private:
  CPrintInfo* m_info;
  HWND m_owner;
  bool m_direct, m_preview;
  bool m_prepared = false;
  CPrintDialog m_dialog;
};

}  // namespace orvex::print
