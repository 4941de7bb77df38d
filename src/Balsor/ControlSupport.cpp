#include "ControlSupport.h"

#include "BitmapRes.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/mfc.h"
#include "platform/path.h"

BOOL RegisterControlClass(const char* className) {
  WNDCLASS known{};
  if (::GetClassInfo(nullptr, className, &known)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  if (AfxRegisterClass(&wc)) return TRUE;
  ORVEX_LOG(CLog::Error, "Cannot register the window class %s", className);
  return FALSE;
}

BOOL LoadFormImage(const char* file, CBitmapRes& image) {
  image.Empty();
  if (!file || !*file) return FALSE;
  CString path;
  // The file is named by the form or a script: it is read from the image folder only.
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetImageDir(), file, orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Warning, "Image file %s is not a file of the image folder", file);
    return FALSE;
  }
  if (image.FromString(path)) return TRUE;
  ORVEX_LOG(CLog::Warning, "Cannot read the image file %s", path.c_str());
  return FALSE;
}
