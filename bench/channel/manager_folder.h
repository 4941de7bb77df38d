// The folder a bench's own channel manager runs in: its configuration names its window `title`
// and points the socket channel (channel 104) at the trading server on 127.0.0.1:`port`.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

inline void WriteManagerFolder(const std::filesystem::path& folder, const std::string& title, const std::string& port) {
  std::filesystem::create_directories(folder / "Log");
  std::ofstream(folder / "plugins.xml")
      << "<PlugIns><Socket><PlugIn Channel=\"104\" ProgID=\"Channel.ProtoBuf.1\" ModuleDLL=\"Wendrake.dll\"/>"
         "</Socket></PlugIns>\n";
  std::ofstream(folder / "config.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n"
      << "<NameSpace Name=\"Application\"><Value Key=\"Brevant\">" << title << "</Value>"
      << "<Value Key=\"ShowError\">No</Value></NameSpace>\n"
      << "<NameSpace Name=\"Directory\"><Value Key=\"Log\">Log</Value><Value Key=\"Bin\">" << ORVEX_BIN_DIR
      << "</Value></NameSpace>\n"
      << "<NameSpace Name=\"File\"><Value Key=\"ChannelPlugIn\">" << (folder / "plugins.xml").string()
      << "</Value></NameSpace>\n"
      << "<NameSpace Name=\"OrvexService\"><Value Key=\"Host\">127.0.0.1</Value><Value Key=\"Port\">" << port
      << "</Value></NameSpace>\n</Configuration>\n";
}

}  // namespace bench
