// The button, label, shape, check box and radio buttons on a real form: the form host opens a
// form file through the installation's control registry, plays clicks into it (each step waits
// for what the Python handlers report) and saves the form with the state the clicks left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

const char kForm[] = R"(<Form Name="F" Width="400" Height="260">
<controls><self>
<Button Name="Button1" Left="10" Top="10" Width="100" Height="26" Text="Order" />
<Label Name="Label1" Left="120" Top="12" Width="200" Height="22" Text="-" Border="1" />
<Shape Name="Shape1" Left="10" Top="50" Width="80" Height="40" Shape="3" />
<CheckBox Name="Check1" Left="10" Top="100" Width="150" Height="22" Text="Confirm" />
<RadioButton Name="R1" Left="10" Top="130" Width="120" Height="22" Text="Market" RadioGroup="Kind" CheckState="1" />
<RadioButton Name="R2" Left="140" Top="130" Width="120" Height="22" Text="Limit" RadioGroup="Kind" />
</self></controls>
<script><![CDATA[
def Button1_OnClick(self):
    Label1.Text = 'states %d%d%d' % (R1.CheckState, R2.CheckState, Check1.CheckState)
def R2_OnClick(self):
    Label1.Text = 'limit'
def Label1_OnLButtonDown(self, x, y):
    Label1.Text = 'label %d %d' % (x, y)
]]></script>
</Form>
)";

// Each await fails the run when the handler did not report what the click should have done.
const char kEvents[] = R"(click 200 140
await Label1 Text limit
click 20 110
idle
click 60 22
await Label1 Text "states 011"
click 130 20
await Label1 Text "label 10 8"
)";

std::string ReadUtf16(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;  // the saved form is UTF-16LE with a byte-order mark; its markup is ASCII
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  return text;
}

class ButtonsOnAForm : public ProgramTest {};

TEST_F(ButtonsOnAForm, ClicksReachTheHandlersAndTheStateIsSaved) {
  const fs::path dir = m_dir;
  std::ofstream(dir / "form.xml") << kForm;
  std::ofstream(dir / "events.txt") << kEvents;
  // The installation's configuration with its user folder in the test's folder: nothing is written
  // into the checkout.
  const ProgramRun run = RunProgram("formhost", InstallationConfig(),
                                    {(dir / "form.xml").string(), "--events", (dir / "events.txt").string(), "--save",
                                     (dir / "saved.xml").string(), "--png", (dir / "form.png").string()});
  ASSERT_EQ(run.code, 0) << "a click did not do what it should:\n" << run.output << run.log;

  const std::string saved = ReadUtf16(dir / "saved.xml");
  const auto stateOf = [&](const char* name) {
    const std::size_t at = saved.find(std::string("Name=\"") + name + "\"");
    const std::size_t state = saved.find("CheckState=\"", at);
    return at == std::string::npos || state == std::string::npos ? std::string("?") : saved.substr(state + 12, 1);
  };
  EXPECT_EQ(stateOf("R1"), "0");
  EXPECT_EQ(stateOf("R2"), "1");
  EXPECT_EQ(stateOf("Check1"), "1");
  EXPECT_NE(saved.find("Text=\"label 10 8\""), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "form.png"));
}

}  // namespace
