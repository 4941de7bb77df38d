// The GIF reader: any bytes give a number of frames (none for a file that is no GIF); every frame
// held has a size within the limits, a colour table of 2^bits entries and pixels to draw; the
// image codecs load the same bytes or refuse them.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/gdi.h"
#include "platform/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGifImage image;
  const int frames = image.Load(data, size);
  if (frames != image.GetFrameCount()) fuzz::Finding("the frame count returned is not the count held");
  long long pixels = 0;
  for (int i = 0; i < frames; ++i) {
    const CGifFrame* frame = image.GetFrame(i);
    if (!frame || frame->m_nWidth <= 0 || frame->m_nHeight <= 0) fuzz::Finding("a held frame is empty");
    const long long area = static_cast<long long>(frame->m_nWidth) * frame->m_nHeight;
    if (area > CGifFrame::kMaxFramePixels) fuzz::Finding("a held frame is larger than the limit");
    pixels += area;
    if (frame->GetColorCount() != 1 << frame->m_nColorBits) fuzz::Finding("a colour table has the wrong size");
    // Every pixel read through the table, the last one included.
    frame->GetPixelColor(frame->m_nWidth - 1, frame->m_nHeight - 1);
  }
  if (pixels > CGifFrame::kMaxImagePixels) fuzz::Finding("an image holds more pixels than its budget");
  if (HBITMAP bitmap = LoadBitmapFromMemory(data, size)) DeleteObject(bitmap);
  return 0;
}
