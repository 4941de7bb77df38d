// UGStr: the grid library's string functions over 8-bit text (UTF-8 in this process). Every
// function that takes a destination size writes at most that many characters, the terminator
// included, cutting what does not fit at a whole character.
#pragma once

#include <cstddef>
#include <string>

class UGStr {
 public:
  static void tcscpy(char* dest, std::size_t size, const char* src);
  static void tcsncpy(char* dest, std::size_t size, const char* src, std::size_t count);
  static void strncpy(char* dest, std::size_t size, const char* src, std::size_t count) {
    tcsncpy(dest, size, src, count);
  }
  static void tcscat(char* dest, std::size_t size, const char* src);
  static void tcsncat(char* dest, std::size_t size, const char* src, std::size_t count);
  static int stprintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
  static int sprintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // The digits of the value with `decimals` places, without point or sign; `point` receives the
  // position of the decimal point, `sign` non-zero for a negative value.
  static std::string fcvt(double value, int decimals, int* point, int* sign);
  // The next token of `text` (null: go on with the last text) between any of `delimiters`; the
  // position is kept per thread, so the context argument is not used.
  static char* tcstok(char* text, const char* delimiters, char** context = nullptr);
  // UTF-8 to UTF-16 and back, at most `count` characters (bytes for wcstombs); the number of
  // characters converted.
  static std::size_t mbstowcs(char16_t* dest, std::size_t size, const char* src, std::size_t count);
  static void wcstombs(std::size_t* converted, char* dest, std::size_t size, const char16_t* src, std::size_t count);
};
