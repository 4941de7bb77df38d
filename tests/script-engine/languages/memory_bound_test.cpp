// The script memory bound in the JScript and VBScript engines: a script that takes memory without
// end meets its language's out-of-memory error at its share of the bound, which it can catch or
// which reaches the site with its place; what it frees is its own again; and engines of both
// languages share one bound with one floor each, however many took all they could.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/scriptmemory.h"
#include "script_site.h"

namespace {

constexpr long long kMiB = 1 << 20;

// The bound for one test, none again after it.
struct Bound {
  explicit Bound(long long mib) { orvex::SetScriptMemoryLimit(mib * kMiB); }
  ~Bound() { orvex::SetScriptMemoryLimit(0); }
};

struct Greedy {
  const char* language;
  const char* what;
  // Takes memory until its language's error, which it catches: `said` is the error's text,
  // `size` how much the kept value held (characters or elements). The language's functions read
  // what it kept where it is, without a copy that would not fit beside it.
  const char* code;
  const char* said;
};

const Greedy kGreedy[] = {
    {"JScript", "a string doubled",
     "var kept = 'x', said = 'none';\n"
     "try { for (;;) kept = kept + kept; } catch (e) { said = e.message; }\n"
     "var size = kept.length;",
     "Out of memory"},
    {"JScript", "an array of strings",
     "var kept = [], said = 'none';\n"
     "try { for (;;) kept.push('item ' + kept.length); } catch (e) { said = e.message; }\n"
     "var size = kept.length;",
     "Out of memory"},
    {"JScript", "one huge string", "var kept = '', said = 'none', size = 1;\ntry { kept = 'x'.repeat(2e8); } catch (e) { said = e.message; }",
     "Out of memory"},
    {"VBScript", "a string doubled",
     "kept = \"x\"\nOn Error Resume Next\nDo\n  kept = kept & kept\nLoop Until Err.Number <> 0\n"
     "said = Err.Number & \" \" & Err.Description\nsize = Len(kept)",
     "7 Out of memory"},
    {"VBScript", "an array grown",
     "ReDim kept(0)\nn = 0\nOn Error Resume Next\nDo\n  ReDim Preserve kept(n + 10000)\n"
     "  If Err.Number = 0 Then kept(n + 10000) = \"item\" & n\n  If Err.Number = 0 Then n = n + 10000\n"
     "Loop Until Err.Number <> 0\n"
     "said = Err.Number & \" \" & Err.Description\nErr.Clear\nsize = -1\nsize = UBound(kept)",
     "7 Out of memory"},
    {"VBScript", "one huge array", "size = 1\nOn Error Resume Next\nReDim kept(50000000)\nsaid = Err.Number & \" \" & Err.Description",
     "7 Out of memory"},
    {"VBScript", "one huge string", "size = 1\nOn Error Resume Next\nkept = Space(200000000)\nsaid = Err.Number & \" \" & Err.Description",
     "7 Out of memory"},
    {"VBScript", "a replacement without end",
     "size = 1\nOn Error Resume Next\nkept = Replace(String(100000, \"a\"), \"a\", String(10000, \"b\"))\n"
     "said = Err.Number & \" \" & Err.Description",
     "7 Out of memory"},
    {"VBScript", "a join without end",
     "size = 1\nOn Error Resume Next\nReDim parts(2000)\nFor i = 0 To 2000\n  parts(i) = String(100000, \"a\")\nNext\n"
     "kept = Join(parts, \"\")\nsaid = Err.Number & \" \" & Err.Description",
     "7 Out of memory"},
};

class GreedyScript : public ::testing::TestWithParam<Greedy> {};

// The script takes memory until its share says no, catches its language's error and goes on; once
// it lets go of what it kept, it takes as much again.
TEST_P(GreedyScript, MeetsItsLanguagesErrorAtItsShareAndGetsWhatItFreesBack) {
  const Greedy& g = GetParam();
  const Bound bound(64);
  EngineUnderTest engine(g.language);
  ASSERT_NE(engine.engine, nullptr);
  std::vector<long> sizes;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(engine.Run(g.code));
    EXPECT_TRUE(engine.site.errors.empty()) << engine.site.errors.front().description;
    EXPECT_EQ(engine.Global("said"), g.said) << g.what;
    sizes.push_back(std::atol(engine.Global("size").c_str()));
    ASSERT_TRUE(engine.Run(std::string(g.language) == "JScript" ? "kept = null;" : "kept = Empty"));
  }
  EXPECT_GT(sizes[0], 0) << g.what;
  EXPECT_EQ(sizes[1], sizes[0]) << g.what << ": what the first round freed was not given back";
  ASSERT_TRUE(engine.Run(std::string(g.language) == "JScript" ? "var goesOn = 1 + 1;" : "goesOn = 1 + 1"));
  EXPECT_EQ(engine.Global("goesOn"), "2");
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, GreedyScript, testing::ValuesIn(kGreedy), [](const auto& info) {
  std::string name = std::string(info.param.language) + "_" + info.param.what;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

struct Uncaught {
  const char* language;
  const char* code;  // the greedy line is the third
  const char* lineText;
};

// Not caught, the error reaches the site as the language's "Out of memory" (error 7), at the line
// that asked for the memory.
TEST(GreedyScriptUncaught, ReachesTheSiteAsOutOfMemoryWithItsPlace) {
  const Uncaught cases[] = {
      {"JScript", "var kept = 'x';\nfor (;;)\n  kept = kept + kept;\n", "  kept = kept + kept;"},
      {"VBScript", "kept = \"x\"\nDo\n  kept = kept & kept\nLoop\n", "  kept = kept & kept"},
  };
  const Bound bound(64);
  for (const Uncaught& c : cases) {
    EngineUnderTest engine(c.language);
    ASSERT_NE(engine.engine, nullptr);
    engine.Run(c.code);
    ASSERT_EQ(engine.site.errors.size(), 1u) << c.language;
    const RecordedError& error = engine.site.errors[0];
    EXPECT_EQ(error.code, 7) << c.language;
    EXPECT_EQ(error.description, "Out of memory") << c.language;
    EXPECT_EQ(error.line, 2u) << c.language;
    EXPECT_EQ(error.lineText, c.lineText) << c.language;
  }
}

// Engines of both languages opened one after another, each taking memory until its error and
// keeping it: with 1, 5 and 12 of them open, an engine of either language opened then still makes
// a string of a million characters, and so does each engine open before them all.
TEST(GreedyEngines, EveryOpenEngineOfEitherLanguageKeepsItsFloor) {
  const Bound bound(256);
  const char* const greedy[] = {
      "var kept = 'x';\ntry { for (;;) kept = kept + kept; } catch (e) {}\nvar size = kept.length;",
      "kept = \"x\"\nOn Error Resume Next\nDo\n  kept = kept & kept\nLoop Until Err.Number <> 0\nsize = Len(kept)",
  };
  const char* const languages[] = {"JScript", "VBScript"};
  const char* const million[] = {"var made = 'y'.repeat(1000000).length;", "made = Len(String(1000000, \"y\"))"};
  std::vector<std::unique_ptr<EngineUnderTest>> before, greedyOnes;
  for (int l = 0; l < 2; ++l) before.push_back(std::make_unique<EngineUnderTest>(languages[l]));
  for (const int open : {1, 5, 12}) {
    while (static_cast<int>(greedyOnes.size()) < open) {
      const int l = static_cast<int>(greedyOnes.size()) % 2;
      greedyOnes.push_back(std::make_unique<EngineUnderTest>(languages[l]));
      ASSERT_TRUE(greedyOnes.back()->Run(greedy[l]));
      EXPECT_GT(std::atol(greedyOnes.back()->Global("size").c_str()), 0)
          << greedyOnes.size() << " greedy engines: the last took nothing";
    }
    for (int l = 0; l < 2; ++l) {
      EngineUnderTest opened(languages[l]);
      ASSERT_TRUE(opened.Run(million[l]));
      EXPECT_EQ(opened.Global("made"), "1000000") << languages[l] << " opened beside " << open << " greedy engines";
      before[l]->site.errors.clear();
      ASSERT_TRUE(before[l]->Run(million[l]));
      EXPECT_EQ(before[l]->Global("made"), "1000000") << languages[l] << " open before " << open << " greedy engines";
    }
  }
}

}  // namespace
