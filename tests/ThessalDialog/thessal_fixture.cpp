/*
 * Supplies the surroundings in which the dialog tests run the real library. Env sets up the
 * process once, with a scratch I18N folder and a main window, and Dialogs loads the library on
 * first use and keeps its two entry points. While a dialog runs, TestApplication records the forms
 * it opens and closes, and MainWindow records the forms handed to it, so that tests can compare
 * them afterwards.
 */
#include "thessal_fixture.h"

namespace thessal_test {

namespace {

const char kFormClass[] = "ThessalTestForm";

// The static makes registration happen once per process; a class name can not be registered a
// second time.
void RegisterFormClass() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kFormClass;
    return ::RegisterClass(&wc) != 0;
  }();
  (void)done;
}

// Keeps a null argument distinguishable from an empty one in the recorded calls.
CString OrNull(const char* text) { return text ? CString(text) : CString("(null)"); }

}  // namespace

int TestForm::Open(HWND parent, const char* path) {
  if (CString(path ? path : "").Find("missing") >= 0) return 0;
  RegisterFormClass();
  m_hWnd = ::CreateWindowEx(0, kFormClass, "form", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 5, 5, m_nWidth, m_nHeight,
                            parent, nullptr, nullptr, nullptr);
  return m_hWnd != nullptr;
}

TestApplication::~TestApplication() = default;

IFormCtrl* TestApplication::OpenForm(HWND parent, const char* path, int runTime, const char* argument,
                                     const char* trCode, CCtrlBase*) {
  // Recorded before the form is opened, so failed attempts are listed too. A form that fails to
  // open is destroyed on return; otherwise m_forms owns it and the caller gets a plain pointer.
  m_opened.push_back({parent, path ? path : "", runTime, OrNull(argument), OrNull(trCode)});
  auto form = std::make_unique<TestForm>(m_nFormWidth, m_nFormHeight);
  form->SetApplication(this);
  if (argument) form->SetArgument(argument);
  if (trCode) form->SetTrCode(trCode);
  if (!form->Open(parent, path)) return nullptr;
  m_forms.push_back(std::move(form));
  return m_forms.back().get();
}

void TestApplication::CloseForm(IFormCtrl* form) {
  m_closed.push_back(form);
  // Resetting destroys the form and its window but leaves an empty slot, so the other forms keep
  // their index. The address in m_closed then serves for comparison only.
  for (auto& owned : m_forms)
    if (owned.get() == form) owned.reset();
}

LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 7) {
    attached.push_back({reinterpret_cast<IFormCtrl*>(wParam), lParam ? reinterpret_cast<const char*>(lParam) : ""});
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

const Library& Dialogs() {
  static const Library library = [] {
    Library lib;
    lib.module = ::LoadLibrary("ThessalDialog.dll");
    lib.create = reinterpret_cast<PFN_CreateComDialog>(::GetProcAddress(lib.module, "CreateComDialog"));
    lib.destroy = reinterpret_cast<PFN_DestroyComDialog>(::GetProcAddress(lib.module, "DestroyComDialog"));
    return lib;
  }();
  return library;
}

Environment::Environment() {
  std::string pattern = (std::filesystem::temp_directory_path() / "thessal-XXXXXX").string();
  // mkdtemp replaces the X's in place. On failure i18nDir stays empty, and the destructor then
  // removes nothing.
  if (mkdtemp(pattern.data())) i18nDir = pattern;
  CMemoryImpl::SetValue("Directory", "I18N", i18nDir.c_str());
  mainWindow.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  app.m_pMainWnd = &mainWindow;
}

Environment::~Environment() {
  // With an error code, remove_all reports a failed removal there and does not throw out of the
  // destructor.
  std::error_code ignored;
  if (!i18nDir.empty()) std::filesystem::remove_all(i18nDir, ignored);
}

Environment& Env() {
  static Environment environment;
  return environment;
}

CRect ClientRect(HWND hwnd) {
  CRect rect;
  ::GetClientRect(hwnd, &rect);
  return rect;
}

CRect WindowRect(HWND hwnd) {
  CRect rect;
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

CString TextOf(HWND hwnd) {
  char buffer[512] = {};
  ::GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

}  // namespace thessal_test
