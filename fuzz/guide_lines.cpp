// The design form's guide-line files: any file gives lists of lines within the bounds a form can
// use; the lists saved read back the same.
#include <cstdint>

#include "FuzzSupport.h"
#include "MultiRectTracker.h"
#include "platform/file.h"

namespace {

bool WithinBounds(const std::vector<int>& lines) {
  for (int line : lines)
    if (line < -(1 << 20) || line > (1 << 20)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("lines.xml", fuzz::Bytes(data, size));
  CMultiRectTracker tracker;
  tracker.Load(path.c_str());
  if (!WithinBounds(tracker.GetVerticalLines()) || !WithinBounds(tracker.GetHorizontalLines()))
    fuzz::Finding("a guide line lies beyond the bounds");
  const std::string saved = fuzz::ScratchDir() + "/saved.xml";
  {
    CFile file;
    if (!file.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return 0;
    if (!tracker.SaveGuideLines(file, 0)) return 0;
  }
  CMultiRectTracker again;
  again.Load(saved.c_str());
  if (again.GetVerticalLines() != tracker.GetVerticalLines() || again.GetHorizontalLines() != tracker.GetHorizontalLines())
    fuzz::Finding("saved guide lines read back differently");
  return 0;
}
