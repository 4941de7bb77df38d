// The 8-bit code page at the borders: text inside the process is UTF-8, bytes exchanged with
// peers and legacy files are in the configured code page (Korean 949 unless the configuration
// says otherwise). Conversions go through iconv; characters that cannot be converted become
// "?" and never fail the call (unless MB_ERR_INVALID_CHARS asks for it).
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);
// The active 8-bit code page (what CP_ACP means).
UINT GetACP();
BOOL IsDBCSLeadByte(BYTE test);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE test);

namespace orvex {

constexpr UINT kDefaultCodePage = 949;

// Sets the process-wide code page behind CP_ACP; false (and no change) when it is not known.
bool SetActiveCodePage(UINT codePage);
// CP_ACP and its aliases resolved to the active code page number.
UINT ResolveCodePage(UINT codePage);

std::string Utf8ToCodePage(std::string_view utf8, UINT codePage = CP_ACP);
CString CodePageToUtf8(std::string_view bytes, UINT codePage = CP_ACP);
std::string Utf16ToCodePage(std::u16string_view utf16, UINT codePage = CP_ACP);
std::u16string CodePageToUtf16(std::string_view bytes, UINT codePage = CP_ACP);

// Bytes the UTF-8 text takes in the code page: field lengths and MaxLen count with this.
int CodePageLength(std::string_view utf8, UINT codePage = CP_ACP);
// The longest prefix of the UTF-8 text whose code-page form fits in maxBytes, never ending
// inside a character.
CString TruncateToCodePageBytes(std::string_view utf8, int maxBytes, UINT codePage = CP_ACP);

}  // namespace orvex
