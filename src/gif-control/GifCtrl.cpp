/*
 * Shows one GIF file in a window and steps through its frames on a worker thread. The script entry
 * points lead to Play, Stop and Rewind. Play starts the thread in Run, which moves the frame index
 * on and posts kShowFrame, and the window thread answers by repainting the frame the index names.
 * The index and the stop flag are shared under m_mutex, while the frames themselves carry no lock,
 * so the thread has to be joined before the image is changed.
 */
#include "GifCtrl.h"

#include "ControlSupport.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "PlugInControls.h"
#include "api/FormCtrl.h"
#include "platform/path.h"
#include "platform/windowdc.h"

namespace {

const char kClassId[] = "{93AA32E4-BD4E-48a8-AD40-06E1AC61A519}";
const char kClassName[] = "Gimbrel.GifCtrl.1";
// Posted by the animation thread: the window thread repaints the frame now current.
constexpr UINT kShowFrame = WM_APP + 0x47;
constexpr int kDefaultDelay = 100;

constexpr plugin::ControlRow kRows[] = {plugin::Row<CGifCtrl>(kClassName)};

}  // namespace

CGifCtrl::CGifCtrl() {
  DefineClass(kClassId, kClassName);
  RegisterControlClass(kClassName);
}

CGifCtrl::~CGifCtrl() {
  // The thread uses this object's members and posts to its window, so it must have ended before
  // either goes away.
  Stop();
  if (m_hWnd) DestroyWindow();
}

void CGifCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CGifCtrl;
  AddProperty("ImageFile", "Appearance", "s", EDITOR_FILE, CMemoryImpl::GetValue("Directory", "Image").c_str(),
              "Gif Files (*.gif)|*.gif|All Files (*.*)|*.*||", &C::getImageFile, &C::setImageFile,
              "Animated gif File");
  AddMethod("Play", "()", "", &C::fnPlay, "Play");
  AddMethod("Stop", "()", "", &C::fnStop, "Stop");
  AddMethod("Rewind", "()", "", &C::fnRewind, "Rewind");
}

int CGifCtrl::getImageFile(std::u16string& out) { return ReturnStr(out, m_strImageFile); }

int CGifCtrl::setImageFile(const std::u16string& text) {
  m_strImageFile = CString(text);
  // Before the window exists this call does nothing; Create loads the stored name later.
  LoadImage();
  return 1;
}

BOOL CGifCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  if (CreateOwnWindow(*this, parent, form, id, kClassName, "gif", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)) LoadImage();
  return 1;
}

void CGifCtrl::LoadImage() {
  if (!m_hWnd || m_strImageFile.IsEmpty()) return;
  // The animation reads the frames: it stops before they are replaced. A new file starts at its
  // first frame instead of adding its frames behind the old ones.
  Stop();
  m_image.RemoveAll();
  Rewind();
  CString path;
  // The name is resolved below the image directory, and a name that ConfinedJoin refuses is not
  // loaded at all.
  if (orvex::path::ConfinedJoin(CMemoryImpl::GetValue("Directory", "Image"), orvex::path::Normalize(m_strImageFile),
                                orvex::path::NameRule::RelativePath, path))
    m_image.Load(path);
  // Set whether or not the path was accepted, so it says only that a load was tried; Play and
  // Paint still look at the frames themselves.
  m_pLoaded = &m_image;
  Invalidate(FALSE);
}

void CGifCtrl::Rewind() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frame = 0;
}

int CGifCtrl::GetCurrentFrame() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frame;
}

void CGifCtrl::Play() {
  // A second Play while one is running must not assign over a joinable std::thread, which would
  // end the program. A single frame needs no thread.
  if (m_running || !m_pLoaded || m_image.GetFrameCount() < 2 || !m_hWnd) return;
  m_running = TRUE;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stop leaves the flag set; without this reset the new thread would end at once.
    m_stop = false;
  }
  m_thread = std::thread([this, window = m_hWnd] { Run(window); });
}

void CGifCtrl::Stop() {
  if (!m_running) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  // The join happens outside the lock, because the thread needs the mutex to come out of its wait
  // and see the flag.
  if (m_thread.joinable()) m_thread.join();
  m_running = FALSE;
}

// The animation: show the current frame, wait its delay, step to the next, round and round.
void CGifCtrl::Run(HWND window) {
  const int count = m_image.GetFrameCount();
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    ::PostMessage(window, kShowFrame, 0, 0);
    const CGifFrame* frame = m_image.GetFrame(m_frame);
    const int delay = frame && frame->m_nDelay > 0 ? frame->m_nDelay : kDefaultDelay;
    // The wait gives up the mutex, so painting, Rewind and Stop get their turn here. The predicate
    // ends it early only for a stop.
    if (m_wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return m_stop; })) break;
    // With 3 frames the index goes 0, 1, 2, 0.
    m_frame = m_frame + 1 >= count ? 0 : m_frame + 1;
  }
}

LRESULT CGifCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowFrame) {
    Invalidate(FALSE);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

int CGifCtrl::fnPlay(void*, const char*, void*&) {
  Play();
  return 1;
}

int CGifCtrl::fnStop(void*, const char*, void*&) {
  Stop();
  return 1;
}

int CGifCtrl::fnRewind(void*, const char*, void*&) {
  // Stopping first gives frame 0 its full delay; otherwise Play would return at once and the old
  // wait would run on. It also starts an animation that was standing still.
  Stop();
  Rewind();
  Play();
  return 1;
}

void CGifCtrl::OnPaint() {
  CPaintDC paint(this);
  Paint(&paint);
}

void CGifCtrl::Paint(CDC* target) {
  CRect client;
  GetClientRect(&client);
  CMemDC dc(target, &client);
  // OnEraseBkgnd leaves the background alone, so the whole client area is filled here before the
  // frame is drawn.
  dc.FillSolidRect(&client, m_BackColor);
  if (!m_pLoaded) return;
  if (const CGifFrame* frame = m_image.GetFrame(GetCurrentFrame())) frame->Draw(dc.GetSafeHdc(), frame->m_nLeft, frame->m_nTop);
}

ORVEX_CONTROL_PLUGIN(kRows)
