// Helpers of the tests that drive chart dialogs on a chart screen: the installation's catalog
// and pictures, the chart's saved element to compare before and after, and clicks on controls.
#pragma once

#include <cstring>
#include <string>

#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "indicators/VantrelData.h"
#include "platform/display.h"
#include "platform/memfile.h"

namespace chartdlg_test {

// The installation's indicator catalog, which makes the screen's graph a real one, and its
// pictures. A member placed before the ChartScreen.
struct ShippedFiles {
  ShippedFiles() {
    CVantrelData::InitFrom(ORVEX_SOURCE_DIR "/dist/I18N/ChartAnal.xml");
    CMemoryImpl::SetValue("Directory", "Image", ORVEX_SOURCE_DIR "/dist/Image");
  }
};

// The chart's element as the form would save it.
inline std::string SaveChart(CShChart* chart) {
  CMemFile file;
  chart->SaveXML(file, 0);
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString::FromUtf16(text).str();
}

inline void ClickControl(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT rect;
  ::GetClientRect(control, &rect);
  orvex::display::Click(control, rect.right / 2, rect.bottom / 2);
}

}  // namespace chartdlg_test
