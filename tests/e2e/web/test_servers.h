// The test web and FTP servers of tools/ as child processes of a test or benchmark: started on a
// free port of 127.0.0.1, given commands, ended (quit, then for sure) when they go; plus a port
// nothing listens on and a self-signed certificate for HTTPS made with openssl.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace web_test {

inline std::string WebServerScript() { return std::string(ORVEX_SOURCE_DIR) + "/tools/web-server/web_server.py"; }
inline std::string FtpServerScript() { return std::string(ORVEX_SOURCE_DIR) + "/tools/ftp-server/ftp_server.py"; }

class ServerProcess {
 public:
  ~ServerProcess() { Stop(); }
  // The port comes as the server's first line.
  bool Start(const std::vector<std::string>& args) {
    if (!m_process.Start(args)) return false;
    m_port = std::atoi(m_process.WaitLine([](const std::string&) { return true; }).c_str());
    return m_port > 0;
  }
  // Sends a command and waits for its answer line ("ok <command> ..." or "error ...").
  std::string Command(const std::string& command) {
    m_process.WriteLine(command);
    const std::string word = command.substr(0, command.find(' '));
    return m_process.WaitLine([&](const std::string& l) { return l.rfind("ok " + word, 0) == 0 || l.rfind("error", 0) == 0; });
  }
  void Stop() {
    if (m_port && m_process.Running()) {
      m_process.WriteLine("quit");
      m_process.WaitExit(5000);
    }
    m_process.Stop();
    m_port = 0;
  }
  int Port() const { return m_port; }
  // A line the server says of itself ("held /path"), within `ms`; "" when none comes.
  std::string WaitLine(const std::string& text, int ms = 10000) { return m_process.WaitLineWith(text, ms); }
  // Ends the server at once, without its "quit": what a client sees of a server that goes away.
  void Kill() {
    if (m_process.Pid() > 0) kill(m_process.Pid(), SIGKILL);
    m_process.Stop();
    m_port = 0;
  }

 private:
  e2e::ChildProcess m_process;
  int m_port = 0;
};

// A port nothing listens on (taken from the system, then let go).
inline int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// cert.pem and key.pem in `folder`: a certificate for 127.0.0.1 that no authority vouches for.
inline bool MakeCertificate(const std::filesystem::path& folder) {
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout '" + (folder / "key.pem").string() +
                              "' -out '" + (folder / "cert.pem").string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace web_test
