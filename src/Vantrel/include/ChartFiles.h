// The chart's own files: the chart folders under the user-data folder (sheet templates, trend
// lines, CSV exports, system trading), the names scripts and files give for them, kept inside
// those folders, the file dialogs that choose them, and the head every chart XML file starts with.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CFile;
class CSaveFile;
class CShChart;
class CWnd;

namespace vantrel {

// The user-data folder followed by "/Chart" and, when given, the sub-folder ("SheetTemplate").
CString UserChartDir(const char* sub = nullptr);
// The installation's chart folder (data folder + "/Chart") with the sub-folder when given.
CString DataChartDir(const char* sub = nullptr);

enum class ChartAccess { Read, Write };

// The file a script or a file names for the chart: a relative name goes under the user's chart
// sub-folder `sub` (and may not climb out of it); an absolute path must lie inside the user's
// chart folder, or for reading also inside the installation's chart folder. Anything else is
// refused with a message box naming it; false then, and `full` stays empty.
bool ResolveChartPath(const CString& given, const char* sub, ChartAccess access, CString& full);
// The same with the path as the result, empty when refused.
CString ResolveChartPath(const CString& given, const char* sub, ChartAccess access);

// The form's window, the parent of the chart's dialogs; null without a form.
CWnd* FormWindow(CShChart* chart);

// A file open or save dialog of the chart; the chosen path, or empty when cancelled.
struct FileDialogRequest {
  BOOL open;
  const char* title;
  CString folder;
  CString defaultName;
  const char* defaultExt;
  const char* filter;
};
CString AskFilePath(const FileDialogRequest& request, CWnd* parent);

// Starts a chart file beside `path`: the old file stays until FinishChartFile. "File Create
// Error(path)" and the reason in a message box when it cannot be made.
BOOL CreateChartFile(CSaveFile& file, const CString& path);
// Puts the whole new file in place of the old one. When a write or the replacing failed, the old
// file stays and "File Write Error(path)" with the reason goes to a message box and the log.
BOOL FinishChartFile(CSaveFile& file);

// The UTF-16 byte-order mark and the line <?xml version="1.0" encoding="UTF-16"?> CR LF.
BOOL StartXmlFile(CFile& file);

// Refuses a file that cannot be read with a message box saying what is wrong with it.
void ReportBadFile(const char* what, const CString& path, const CString& reason);

}  // namespace vantrel
