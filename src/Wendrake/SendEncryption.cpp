/*
 * Encrypts an outgoing frame in place, as its flags byte and the Enc setting together decide.
 * Apply works out the final flags, logs the decision, has MakeKey derive a key from the table or
 * the number list, and lets Encipher replace the bytes and the length. The flags are written back
 * last, to tell the receiver which form was used. On failure the frame is left as it came and the
 * reason is filled in.
 */
#include "Wendrake/SendEncryption.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "Wendrake/Frame.h"
#include "Wendrake/PacketCipher.h"
#include "Wendrake/PacketLog.h"

using namespace wendrake;

namespace {

constexpr int kTableRows = 16;
constexpr int kTableColumns = 32;
constexpr int kKeyNumbers = 15;
constexpr int kDefaultColumn = 5;
constexpr int kQkMinLength = 13;
// The second form keeps the head and the three text fields of a data request clear.
constexpr std::size_t kClearPrefix = kFrameBody;

// A run of separators counts as one, so no empty token comes out and the callers can check the
// number of tokens exactly.
std::vector<CString> Tokens(const CString& text, const char* separators) {
  std::vector<CString> out;
  const char* p = text;
  while (*p) {
    const std::size_t skip = std::strspn(p, separators);
    p += skip;
    const std::size_t n = std::strcspn(p, separators);
    if (n) out.emplace_back(p, static_cast<int>(n));
    p += n;
  }
  return out;
}

// The key is one column of the table read downwards: byte r is the character code at that column
// of row r, not a parsed digit. The caller must keep column below kTableColumns.
BOOL KeyFromTable(const CString& table, int column, BYTE key[16], CString* reason) {
  const std::vector<CString> rows = Tokens(table, " \t\r\n");
  if (static_cast<int>(rows.size()) != kTableRows) {
    *reason = "KeyTable does not hold 16 rows";
    return FALSE;
  }
  for (int r = 0; r < kTableRows; ++r) {
    if (rows[r].GetLength() != kTableColumns) {
      *reason = "a KeyTable row is not 32 characters";
      return FALSE;
    }
    key[r] = static_cast<BYTE>(rows[r][column]);
  }
  return TRUE;
}

BOOL KeyFromNumbers(const CString& numbers, BYTE key[16], CString* reason) {
  const std::vector<CString> values = Tokens(numbers, ", \t\r\n");
  if (static_cast<int>(values.size()) != kKeyNumbers) {
    *reason = "KeyNumbers does not hold 15 numbers";
    return FALSE;
  }
  for (int i = 0; i < kKeyNumbers; ++i) {
    char* end = nullptr;
    const double value = std::strtod(values[i], &end);
    // The whole token must be used up by the conversion: "12" passes, "12x" is refused.
    if (!end || *end) {
      *reason = "KeyNumbers holds a value that is no number";
      return FALSE;
    }
    // The position is taken off first, then the fraction is cut: "67.9" at position 2 gives 65.9
    // and so the byte 65.
    key[i] = static_cast<BYTE>(static_cast<int>(value - i));
  }
  // Fifteen numbers fill fifteen bytes; the sixteenth is fixed.
  key[kKeyNumbers] = 0;
  return TRUE;
}

// The whole payload, or (second form) everything from the body on.
BOOL Encipher(std::vector<BYTE>& frame, std::size_t from, const BYTE key[16], CString* reason) {
  if (frame.size() < from) {
    *reason = "frame too short for its encryption form";
    return FALSE;
  }
  PacketCipher cipher;
  // PacketCipher starts with Base64 on, but the frame carries raw bytes.
  cipher.SetBase64(FALSE);
  if (!cipher.SetKey(key)) {
    *reason = "key not accepted";
    return FALSE;
  }
  char* out = nullptr;
  int outLength = 0;
  if (!cipher.Encrypt(reinterpret_cast<const char*>(frame.data() + from), static_cast<int>(frame.size() - from), &out,
                      &outLength)) {
    *reason = "cipher failed";
    return FALSE;
  }
  // Nothing in the frame changes before the cipher has succeeded. The clear part stays, the output
  // takes the place of the rest, and the output buffer is ours to free.
  frame.resize(from);
  frame.insert(frame.end(), reinterpret_cast<BYTE*>(out), reinterpret_cast<BYTE*>(out) + outLength);
  std::free(out);
  // The cipher may change the size, so the length is written anew, without its own four bytes: a
  // frame of 104 bytes says 100.
  WriteBE32(frame.data(), static_cast<std::uint32_t>(frame.size() - 4));
  return TRUE;
}

// The steps of each request's encryption are written with the packet log on; the log proper
// says how requests leave once, and again only when that changes (a configuration command, a data
// source that asks otherwise).
#define PACKET_TRACE(...) (PacketLog::IsEnabled() ? ORVEX_LOG(CLog::Info, __VA_ARGS__) : void())

// True only the first time a combination of asked bits, resulting bits and setting is seen in this
// process; one that comes back after another stays silent. The set is shared by all sending
// threads, hence the lock.
bool IsNewDecision(BYTE asked, BYTE flags, const CString& enc) {
  static std::mutex lock;
  static std::set<std::tuple<BYTE, BYTE, std::string>> said;
  std::lock_guard<std::mutex> guard(lock);
  return said.emplace(asked & (kFlagEncryptAsked | kFlagAes), flags & (kFlagEncryptAsked | kFlagAes),
                      std::string(static_cast<const char*>(enc)))
      .second;
}

}  // namespace

KeySettings KeySettings::Read() {
  return KeySettings{CMemoryImpl::GetValue("OrvexService", "QK"), CMemoryImpl::GetValue("OrvexService", "Enc"),
                     CMemoryImpl::GetValue("OrvexService", "KeyTable"),
                     CMemoryImpl::GetValue("OrvexService", "KeyNumbers")};
}

BOOL SendEncryption::MakeKey(const KeySettings& settings, BYTE key[16], CString* reason) {
  // A long enough QK selects the table, and its fifth character the column: '7' gives 7, 'A' gives
  // 65 - 48 = 17, while 'Z' gives 42, which is out of range and falls back to 5. A shorter QK
  // selects the number list.
  if (settings.qk.GetLength() >= kQkMinLength) {
    int column = settings.qk[4] - '0';
    if (column < 0 || column >= kTableColumns) column = kDefaultColumn;
    return KeyFromTable(settings.keyTable, column, key, reason);
  }
  return KeyFromNumbers(settings.keyNumbers, key, reason);
}

BOOL SendEncryption::Apply(std::vector<BYTE>& frame, const KeySettings& settings, CString* reason) {
  if (frame.size() < kFrameHeadSize) {
    *reason = "frame shorter than its head";
    return FALSE;
  }
  const BYTE asked = frame[kFrameFlags];
  const BYTE enc = asked & kFlagEncryptAsked;
  const BYTE aes = asked & kFlagAes;
  PACKET_TRACE("9.Get PKTI=%02x,FUNC=%02x,Enc/AES(%02x),enc=%02x,aes=%02x", asked, frame[kFrameType],
               asked & (kFlagEncryptAsked | kFlagAes), enc, aes);
  BYTE flags = asked;
  // Empty turns a request for the second form into the AES form and leaves the rest as asked; "0"
  // clears both flags; "1" forces the AES form even on a frame that asked for nothing. With
  // another value the flags stay as the data source set them.
  if (settings.enc.IsEmpty()) {
    if (enc) flags = static_cast<BYTE>((flags & ~kFlagEncryptAsked) | kFlagAes);
  } else if (settings.enc == "0") {
    flags = static_cast<BYTE>(flags & ~(kFlagEncryptAsked | kFlagAes));
  } else if (settings.enc == "1") {
    flags = static_cast<BYTE>((flags | kFlagAes) & ~kFlagEncryptAsked);
  }
  // With the packet log on, the left side is enough and the combination is not remembered, so it
  // can be logged once more after the packet log is turned off.
  if (PacketLog::IsEnabled() || IsNewDecision(asked, flags, settings.enc)) LogDecision(asked, flags, settings.enc);

  if (flags & (kFlagAes | kFlagEncryptAsked)) {
    // The AES flag wins if both are set: everything after the head is enciphered. The second form
    // is reached only with an Enc value other than empty, "0" or "1".
    const std::size_t from = (flags & kFlagAes) ? kFrameHeadSize : kClearPrefix;
    PACKET_TRACE("AES:%d", static_cast<int>(frame.size()));
    BYTE key[16];
    if (!MakeKey(settings, key, reason) || !Encipher(frame, from, key, reason)) {
      ORVEX_LOG(CLog::Error, "b.AES-NO_CRYPT:%d (%s)", static_cast<int>(frame.size()),
                static_cast<const char*>(*reason));
      return FALSE;
    }
    PACKET_TRACE("a.AES-CRYPT:%d", static_cast<int>(frame.size()));
  }
  // Set only after encryption has succeeded, so a failed frame never claims a form it does not
  // have.
  frame[kFrameFlags] = flags;
  PACKET_TRACE("Before SendBlob:%d,PKTI=%02x,pPKTI=%02x", static_cast<int>(frame.size()), flags, asked);
  return TRUE;
}

void SendEncryption::LogDecision(BYTE asked, BYTE flags, const CString& enc) {
  const BYTE encAsked = asked & kFlagEncryptAsked;
  const BYTE aes = asked & kFlagAes;
  if (enc.IsEmpty())
    ORVEX_LOG(CLog::Info, "5.DefaultEnc(%02x,%s)(Enc=%02x,Aes=%02x)", flags, "", encAsked, aes);
  else if (enc == "0")
    ORVEX_LOG(CLog::Info, "3.Set Force DisableEnc(%02x,%s)", flags, static_cast<const char*>(enc));
  else if (enc == "1")
    ORVEX_LOG(CLog::Info, "4.Set Force EnableEnc(%02x,%s)", flags, static_cast<const char*>(enc));
  else
    ORVEX_LOG(CLog::Info, "5a.DefaultEnc(%02x,%s)(Enc=%02x,Aes=%02x)", flags, static_cast<const char*>(enc), encAsked, aes);
}
