// CGifCtrl ("Gimbrel.GifCtrl.1"): shows a GIF file of the image folder and, once a script calls
// Play, cycles through its frames on a worker thread until Stop; Stop keeps the frame on screen
// and a later Play goes on from it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "CtrlBase.h"
#include "platform/gif.h"
#include "platform/wnd.h"

class CGifCtrl : public CWnd, public CCtrlBase {
 public:
  CGifCtrl();
  ~CGifCtrl() override;

  // Accessors of ImageFile, in their slot order.
  virtual int getImageFile(std::u16string& out);
  virtual int setImageFile(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  void LoadImage();
  void Play();
  void Stop();
  void Rewind();
  int fnPlay(void* args, const char* format, void*& result);
  int fnStop(void* args, const char* format, void*& result);
  int fnRewind(void* args, const char* format, void*& result);

  // Reads for the tests.
  const CGifImage& GetImage() const { return m_image; }
  int GetCurrentFrame() const;
  BOOL IsRunning() const { return m_running; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(CDC* dc);

 private:
  void Run(HWND window);

  CGifImage* m_pLoaded = nullptr;
  CString m_strImageFile;
  CGifImage m_image;
  BOOL m_running = FALSE;
  std::thread m_thread;
  // Guards the frame index and the stop flag: the animation thread steps the index while the
  // window thread paints the frame it names.
  mutable std::mutex m_mutex;
  int m_frame = 0;
  std::condition_variable m_wake;
  bool m_stop = false;
};
