/*
 * Prepares and syntax-checks Python formula text, and lists, shortens, validates and illustrates
 * the names of XML definition files for a tree. The functions keep no state between calls.
 * CompileFormula needs an interpreter that is already initialised, and turns a pending Python
 * exception into text through TakePythonError.
 */
#include "FormulaFiles.h"

#include <Python.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "BitmapRes.h"
#include "ImageListRes.h"
#include "Quillon/Log.h"
#include "platform/imagelist.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace chartdlg {

namespace {

constexpr int kTreeTitleBytes = 60;

// The exception's text ("invalid syntax (Sell, line 2)"); clears it.
CString TakePythonError() {
  // PyErr_Fetch hands over three references, any of which may be null, hence the XDECREFs below.
  // Normalizing makes the value a real exception instance, so its string is the full message.
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  CString text = "unknown error";
  if (PyObject* shown = value ? PyObject_Str(value) : nullptr) {
    if (const char* utf8 = PyUnicode_AsUTF8(shown)) text = utf8;
    Py_DECREF(shown);
  }
  if (type) text = CString(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " + text;
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(trace);
  // PyObject_Str or PyUnicode_AsUTF8 may have raised an error of their own; none may stay pending.
  PyErr_Clear();
  return text;
}

}  // namespace

CString PrepareFormula(CString text, const CString (&args)[5]) {
  text.Trim();
  text.Replace("\r\n", "\n");
  // Placeholders count from 1 and args from 0: with args[0] as "14", "f(__nArg1)" becomes "f(14)".
  for (int i = 0; i < 5; ++i) text.Replace(CString::Formatted("__nArg%d", i + 1), args[i]);
  return text;
}

BOOL CompileFormula(const CString& name, const CString& text, CString* error) {
  CString message;
  BOOL compiled = FALSE;
  if (!Py_IsInitialized()) {
    message = "the Python interpreter is not running";
  } else {
    // The GIL must be held for every Python call here, including the DECREF and TakePythonError,
    // so it is released last.
    const PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* code = Py_CompileString(text.c_str(), name.c_str(), Py_file_input);
    compiled = code != nullptr;
    if (code) Py_DECREF(code);
    else message = TakePythonError();
    PyGILState_Release(gil);
  }
  if (!compiled) ORVEX_LOG(CLog::Warning, "Formula %s: %s", name.c_str(), message.c_str());
  // Written on success too, which empties the caller's earlier message.
  if (error) *error = message;
  return compiled;
}

std::vector<CString> ListXmlTitles(const CString& folder) {
  std::vector<CString> titles;
  if (folder.IsEmpty()) return titles;
  orvex::CreateFolders(folder);
  std::error_code error;
  // The error_code overloads keep this from throwing on file errors: a folder that can't be opened
  // gives an empty list, and a failure midway keeps the titles found so far.
  for (std::filesystem::directory_iterator it(folder.c_str(), error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    // The comparison is case-sensitive, so "A.XML" is skipped.
    if (!it->is_regular_file(error) || path.extension() != ".xml") continue;
    titles.emplace_back(path.stem().string().c_str());
  }
  std::sort(titles.begin(), titles.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  return titles;
}

CString TreeTitle(const CString& title) {
  if (title.GetLength() <= kTreeTitleBytes) return title;
  // If a three-byte character starts at byte 58, byte 60 is its last, so the cut moves back to 58
  // and the whole character is dropped.
  int cut = kTreeTitleBytes;
  // Back off continuation bytes so the last character stays whole.
  while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
  return title.Left(cut);
}

void LoadTreeImages(CImageList& images, const CString& path) {
  images.DeleteImageList();
  images.Create(16, 16, ILC_COLOR16, 4, 1);
  CBitmapRes picture;
  if (!path.IsEmpty() && picture.Load(path) && picture.GetBitmap()) {
    // The list slices the bitmap into 16 pixel wide images, so a 64 pixel row yields four; pixels
    // of the key colour become transparent.
    images.Add(picture.GetBitmap(), CBitmapRes::kTransparentKey);
    return;
  }
  CImageListRes theme;
  theme.FromID(0);
  if (CBitmap* row = theme.GetPicture().GetBitmap()) images.Add(row, theme.GetMaskColor());
}

BOOL IsFileName(const CString& name) {
  return !name.IsEmpty() && orvex::path::IsConfinedName(name, orvex::path::NameRule::BareFileName);
}

}  // namespace chartdlg
