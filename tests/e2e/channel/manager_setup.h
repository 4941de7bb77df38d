// What the end-to-end tests give the channel manager they start: its configuration files in its
// folder, and the key the test trading server deciphers with.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

// The KeyNumbers text of a 16-byte key: number i minus i is byte i (the channel adds the last,
// zero, byte itself).
inline std::string KeyNumbers(const std::string& key) {
  std::string numbers;
  for (std::size_t i = 0; i < 15; ++i) numbers += std::to_string(static_cast<unsigned char>(key[i]) + i) + " ";
  return numbers;
}

// The key as the trading server's --key takes it.
inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

// plugins.xml with the socket channel and config.xml naming the manager's window `title`, the
// server's `port` and `keyNumbers`; `moreService` is written after them in the service's values.
inline void WriteManagerConfiguration(const std::filesystem::path& folder, const std::string& title,
                                      const std::string& port, const std::string& keyNumbers,
                                      const std::string& moreService = "") {
  std::ofstream plugIns(folder / "plugins.xml");
  plugIns << "<PlugIns>\n  <Socket>\n"
             "    <PlugIn Channel=\"104\" ProgID=\"Channel.ProtoBuf.1\" ModuleDLL=\"Wendrake.dll\"/>\n"
             "  </Socket>\n</PlugIns>\n";
  std::ofstream config(folder / "config.xml");
  config << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
         << "  <NameSpace Name=\"Application\">\n"
         << "    <Value Key=\"Brevant\">" << title << "</Value>\n"
         << "    <Value Key=\"ShowError\">No</Value>\n"
         << "  </NameSpace>\n"
         << "  <NameSpace Name=\"Directory\">\n"
         << "    <Value Key=\"Log\">Log</Value>\n"
         << "    <Value Key=\"Bin\">" << ORVEX_BIN_DIR << "</Value>\n"
         << "  </NameSpace>\n"
         << "  <NameSpace Name=\"File\">\n"
         << "    <Value Key=\"ChannelPlugIn\">" << (folder / "plugins.xml").string() << "</Value>\n"
         << "  </NameSpace>\n"
         << "  <NameSpace Name=\"OrvexService\">\n"
         << "    <Value Key=\"Host\">127.0.0.1</Value>\n"
         << "    <Value Key=\"Port\">" << port << "</Value>\n"
         << "    <Value Key=\"KeyNumbers\">" << keyNumbers << "</Value>\n"
         << moreService << "  </NameSpace>\n</Configuration>\n";
}

}  // namespace e2e
