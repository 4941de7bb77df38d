// CTextSizes: the sizes of texts as a device context measures them, kept by text for the font
// and mapping they were measured in. A scale measures the same few dozen labels at every repaint,
// and a new bar with every bar in view repaints it whole; the reverse curve measures a label a
// period whenever its points are placed again.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/dc.h"
#include "platform/gdi.h"

namespace vantrel {

class CTextSizes {
 public:
  // `most`: how many texts are kept before they are dropped and measured again.
  explicit CTextSizes(std::size_t most = 4096) : m_most(most) {}

  // The size dc->GetTextExtent(text) gives. Kept while the font selected and the mapping of logical
  // units stay those the kept sizes were measured in; another font or mapping drops them.
  CSize Get(CDC* dc, const CString& text) {
    Measuring now;
    std::memset(&now, 0, sizeof now);
    CFont* current = dc->GetCurrentFont();
    if (!current || !current->GetLogFont(&now.font)) return dc->GetTextExtent(text);
    now.window = dc->GetWindowExt();
    now.viewport = dc->GetViewportExt();
    now.mode = dc->GetMapMode();
    if (!m_known || std::memcmp(&now, &m_measuring, sizeof now) != 0) {
      m_sizes.clear();
      std::memcpy(&m_measuring, &now, sizeof now);
      m_known = true;
    }
    const auto found = m_sizes.find(text.str());
    if (found != m_sizes.end()) return found->second;
    const CSize size = dc->GetTextExtent(text);
    if (m_sizes.size() >= m_most) m_sizes.clear();
    m_sizes.emplace(text.str(), size);
    return size;
  }

 private:
  struct Measuring {
    LOGFONT font;
    CSize window, viewport;
    int mode;
  };
  std::unordered_map<std::string, CSize> m_sizes;
  Measuring m_measuring;
  std::size_t m_most;
  bool m_known = false;
};

}  // namespace vantrel
