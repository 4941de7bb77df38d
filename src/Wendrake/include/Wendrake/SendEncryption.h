// The send-side treatment of one request frame just before it leaves: the configuration value
// "Enc" adjusts the encryption bits the data source set, and the payload is enciphered with the
// packet cipher under a key picked by "QK" from the deployment's key tables. The tables are
// settings of "OrvexService" (see KeySettings); nothing of a key is built into the program.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct KeySettings {
  CString qk;          // "QK": from 13 characters on, its fifth character picks a table column
  CString enc;         // "Enc": "" encrypt when asked, "0" never, "1" always
  CString keyTable;    // "KeyTable": 16 rows of 32 characters, separated by white space
  CString keyNumbers;  // "KeyNumbers": 15 numbers; number i minus i is key byte i

  // The values of namespace "OrvexService" now.
  static KeySettings Read();
};

class SendEncryption {
 public:
  // The 16 key bytes the settings select; FALSE (with the reason) when the table that QK
  // chooses is not configured or not well formed.
  static BOOL MakeKey(const KeySettings& settings, BYTE key[16], CString* reason);

  // `frame` runs from the length field to the end. Sets the flag bits, enciphers as they say and
  // fixes the length field. FALSE (with the reason) when the frame must not leave: enciphering
  // was asked for but is not possible, so it would go out in the clear.
  static BOOL Apply(std::vector<BYTE>& frame, const KeySettings& settings, CString* reason);

 private:
  // The log line of how a request asking `asked` leaves with `flags` under the "Enc" setting.
  static void LogDecision(BYTE asked, BYTE flags, const CString& enc);
};
