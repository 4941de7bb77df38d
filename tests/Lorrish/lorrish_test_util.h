// Shared helpers of the field tests: log capture, a recording script engine and a data source.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Feedwell.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "platform/cstring.h"
#include "support/LogCapture.h"
#include "support/NullScript.h"

// Method arguments come from `args` (texts, converted per format letter); results are recorded.
class FakeScript : public NullScript {
 public:
  std::vector<std::string> args;
  std::string lastString;
  double lastDouble = 0;
  int delivered = 0;  // values handed out and not given back
  int marker = 0;     // what a delivered holder designates

  int ParseArgs(void*, const char* format, ...) override {
    va_list out;
    va_start(out, format);
    std::size_t next = 0;
    bool optional = false;
    int ok = 1;
    for (const char* f = format; *f && ok; ++f) {
      if (*f == '|') {
        optional = true;
        continue;
      }
      if (next >= args.size()) {
        ok = optional ? 1 : 0;
        break;
      }
      const std::string& arg = args[next++];
      if (*f == 's') {
        *va_arg(out, CString*) = arg.c_str();
      } else if (*f == 'i') {
        char* end = nullptr;
        const long value = std::strtol(arg.c_str(), &end, 10);
        if (end == arg.c_str() || *end) ok = 0;
        else *va_arg(out, int*) = static_cast<int>(value);
      }
    }
    va_end(out);
    return ok;
  }
  int StringToValue(const char* text, void** result) override {
    lastString = text ? text : "";
    return Deliver(result);
  }
  int DoubleToValue(double value, void** result) override {
    lastDouble = value;
    return Deliver(result);
  }
  void DeleteValue(void* value) override {
    if (value) --delivered;
  }

 private:
  // Like an engine whose values are new objects: each delivery must be given back once.
  int Deliver(void** result) {
    if (!result) return 0;
    *result = &marker;
    ++delivered;
    return 1;
  }
};

// A data source with a name and a real-time switch.
class FakeFeedwell : public IFeedwell {
 public:
  explicit FakeFeedwell(const char* name) : m_name(name) {}
  virtual ~FakeFeedwell() = default;
  int livetick = 0;

  IField* GetField(const char*) override { return nullptr; }
  void Subscribe(IBindable*, int) override {}
  CString GetFeedwellName() override { return m_name; }
  CParseInfo* GetParseInfo() override { return nullptr; }
  int IsLivetick() override { return livetick; }

 private:
  CString m_name;
};
