/*
 * Wraps one libcurl easy handle for use on a worker thread and holds the text checks needed to
 * build URLs for it. The constructor sets the common options, a WriteTo overload picks where the
 * body goes, Perform runs the transfer, and ErrorText explains its code. The caller's stop flag is
 * held by reference and polled during the transfer, so it must outlive the object.
 */
#include "Corvath/Curl.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>

#include "Memory/MemoryImpl.h"

namespace corvath {

namespace {

constexpr long kFileBuffer = 256 * 1024;

void GlobalInit() {
  static std::once_flag once;
  // Several workers may create their first handle at the same moment, and libcurl's global setup
  // has to be finished before any of them does.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlEasy::CurlEasy(const std::atomic<bool>& stopping, long connectSeconds, long stallSeconds) : m_stopping(stopping) {
  GlobalInit();
  m_curl = curl_easy_init();
  if (!m_curl) return;
  // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
  // threads.
  curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
  curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  // A redirect is not followed; its 3xx status reaches the caller as the response code.
  curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Without this libcurl would not call OnProgress, and a stop would go unnoticed until the
  // transfer ended.
  curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlEasy::OnProgress);
  curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  if (stallSeconds > 0) {
    // Gives up after stallSeconds below 1 byte per second. A long transfer that keeps moving has
    // no time limit.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  }
}

CurlEasy::~CurlEasy() {
  if (m_curl) curl_easy_cleanup(m_curl);
}

int CurlEasy::Perform() {
  // Clears the last transfer's message, which ErrorText would otherwise prefer to the new code's
  // text.
  m_error[0] = '\0';
  return static_cast<int>(curl_easy_perform(m_curl));
}

CString CurlEasy::ErrorText(int code) const {
  if (m_error[0]) return m_error;
  return curl_easy_strerror(static_cast<CURLcode>(code));
}

long CurlEasy::ResponseCode() const {
  long code = 0;
  curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

void CurlEasy::UseConfiguredAuthorities() {
  const CString file = CMemoryImpl::GetValue("Application", "CAFile");
  if (!file.IsEmpty()) curl_easy_setopt(m_curl, CURLOPT_CAINFO, file.c_str());
}

void CurlEasy::WriteTo(std::FILE* file) {
  // Files come in large pieces: fewer, bigger writes.
  std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
  curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, kFileBuffer);
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlEasy::OnWriteFile);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, file);
}

void CurlEasy::WriteTo(std::string* text, std::size_t limit) {
  m_text = text;
  m_limit = limit;
  curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlEasy::OnWriteText);
  curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
}

int CurlEasy::OnProgress(void* self, long long, long long, long long, long long) {
  // Any value but zero makes libcurl abort the transfer.
  return static_cast<CurlEasy*>(self)->m_stopping ? 1 : 0;
}

std::size_t CurlEasy::OnWriteFile(char* data, std::size_t size, std::size_t count, void* file) {
  // fwrite counts items, libcurl expects bytes. A short write gives a smaller number, which ends
  // the transfer as a write error.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

std::size_t CurlEasy::OnWriteText(char* data, std::size_t size, std::size_t count, void* self) {
  auto* easy = static_cast<CurlEasy*>(self);
  const std::size_t bytes = size * count;
  // With a limit of 100 and 90 bytes held, a piece of 20 is refused whole; a piece of 10 still
  // fits.
  if (easy->m_text->size() + bytes > easy->m_limit) return 0;  // libcurl ends the transfer with a write error
  easy->m_text->append(data, bytes);
  return bytes;
}

// Strict mode is for plain names: "a b%.txt" becomes "a%20b%25.txt". The loose mode keeps '%', '?'
// and '&', so a query or an escape already present passes unchanged. A byte such as 0xE9 is split
// into 14 and 9 and written "%E9" in both modes.
std::string EscapePath(const char* path, bool strict) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path ? path : ""); *p; ++p) {
    const unsigned char c = *p;
    bool plain;
    if (strict) {
      plain = std::isalnum(c) || std::strchr("-._~/", c);
    } else {
      plain = c > 0x20 && c < 0x7F && !std::strchr("\"<>\\^`{|}#", c);
    }
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Keeps characters that would change the meaning of a URL, such as '/', '@' or ':', out of the
// host. Only a bracketed address may hold colons: "[::1]" passes, "[]" and "web:80" do not.
bool IsPlainHost(const char* host) {
  if (!host || !*host) return false;
  const std::size_t length = std::strlen(host);
  if (host[0] == '[') {
    if (host[length - 1] != ']') return false;
    for (std::size_t i = 1; i + 1 < length; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.') return false;
    return length > 2;
  }
  for (const char* p = host; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr(".-_", *p)) return false;
  return true;
}

}  // namespace corvath
