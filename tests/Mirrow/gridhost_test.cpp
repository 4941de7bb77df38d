// The grid host's replay files: what parses, and what is refused with the line that is wrong.
#include <gtest/gtest.h>

#include "GridReplay.h"

namespace {

TEST(GridReplayFile, StepsAndModalBlocksParseAndFaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;  // "" when the file parses
  };
  const Case cases[] = {
      {"click 1 2\nmodal\nclick 97 131\nkey Escape\nend\nidle\nrun 700\n", ""},
      {"drop \"a\tb\" 10 20\n", ""},
      {"modal\nclick 1 2\nmodal\nend\n", "line 3: a modal block cannot hold another"},
      {"click 1 2\nend\n", "line 2: end without modal"},
      {"modal\nkey Return\n", "line 3: modal without end"},
      {"run 60001\n", "line 1: run takes 0 to 60000 milliseconds"},
      {"drop text 10\n", "line 1: drop TEXT X Y"},
      {"key ctrl+Nothing\n", "line 1: unknown key \"ctrl+Nothing\""},
  };
  for (const Case& c : cases) {
    gridhost::CGridReplay replay;
    std::string error;
    EXPECT_EQ(replay.Parse(c.text, error), *c.error == '\0') << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
