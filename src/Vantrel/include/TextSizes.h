// CTextSizes: the sizes of texts as a device context measures them, kept by text for the font
// they were measured in. A scale measures the same few dozen labels at every repaint, and a new
// bar with every bar in view repaints it whole.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/dc.h"
#include "platform/gdi.h"

namespace vantrel {

class CTextSizes {
 public:
  // The size dc->GetTextExtent(text) gives. Kept only where logical units are pixels and a font is
  // selected; another font drops what was kept for the one before.
  CSize Get(CDC* dc, const CString& text) {
    CFont* current = dc->GetMapMode() == MM_TEXT ? dc->GetCurrentFont() : nullptr;
    LOGFONT font;
    std::memset(&font, 0, sizeof font);
    if (!current || !current->GetLogFont(&font)) return dc->GetTextExtent(text);
    if (!m_known || std::memcmp(&font, &m_font, sizeof font) != 0) {
      m_sizes.clear();
      m_font = font;
      m_known = true;
    }
    const auto found = m_sizes.find(text.str());
    if (found != m_sizes.end()) return found->second;
    const CSize size = dc->GetTextExtent(text);
    // Labels of dates and times: a bound far above the texts a scale shows.
    if (m_sizes.size() >= 4096) m_sizes.clear();
    m_sizes.emplace(text.str(), size);
    return size;
  }

 private:
  std::unordered_map<std::string, CSize> m_sizes;
  LOGFONT m_font;
  bool m_known = false;
};

}  // namespace vantrel
