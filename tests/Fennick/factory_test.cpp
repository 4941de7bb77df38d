// The control factory: the registry's entries in file order, creation and destruction by element
// name through the libraries it names, and what is logged when a name, a library or an entry
// point is missing. Libraries are taken from the bin folder only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CtrlFactory.h"
#include "Memory/MemoryImpl.h"
#include "support/LogCapture.h"

namespace {

class Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fennick-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  // A configuration that names the registry file (relative to the configuration's folder).
  int Configure(const char* registry) {
    const std::string path = m_dir + "/config.xml";
    std::ofstream(path) << "<Configuration><NameSpace Name=\"File\"><Value Key=\"Fennick\">" << registry
                        << "</Value></NameSpace></Configuration>\n";
    return m_config.Init(path.c_str());
  }
  // Writes the registry and reads it; the result of Load.
  int Registry(const std::string& body) {
    std::ofstream(m_dir + "/registry.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Registry>" << body
                                           << "</Registry>\n";
    if (!Configure("registry.xml")) return -1;
    return CCtrlFactory::Load();
  }
  static std::string Entries() {
    std::string text;
    for (CCtrlInfo* info : CCtrlFactory::GetCtrlFactoryArray())
      text += info->m_strGroup.str() + "/" + info->m_strName.str() + "=" + info->m_strProgID.str() + " ";
    return text;
  }

  std::string m_dir;
  CMemoryImpl m_config;
};

const char kTimer[] = "ProgID=\"Standard.TimerCtrl.1\" ModuleDLL=\"Balsor.dll\"";

}  // namespace

TEST_F(Factory, RegistryListsEveryEntryInFileOrderAndTheLaterOfTwoNamesWins) {
  ASSERT_EQ(Registry(std::string("<Standard>") + "<Timer " + kTimer + " Icon=\"clock\"/>" +
                     "<!-- a comment adds no entry -->" +
                     "<Edit ProgID=\"Standard.EditCtrl.1\" ModuleDLL=\"Balsor.dll\"/>" +
                     "<Clock ProgID=\"First.Clock.1\" ModuleDLL=\"Balsor.dll\"/>" + "</Standard><Chart>" +
                     "<Candle ProgID=\"Chart.Candle.1\"/>" + "<Clock " + kTimer + "/>" + "</Chart>"),
            1);
  EXPECT_EQ(Entries(),
            "Standard/Timer=Standard.TimerCtrl.1 Standard/Edit=Standard.EditCtrl.1 Standard/Clock=First.Clock.1 "
            "Chart/Candle=Chart.Candle.1 Chart/Clock=Standard.TimerCtrl.1 ");
  EXPECT_EQ(CCtrlFactory::GetCtrlFactoryArray()[0]->m_strIcon, "clock");

  // The later "Clock" is the one created: the timer, tagged with its element name.
  ITypeImpl* clock = CCtrlFactory::CreateControlFromFactory("Clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->GetClassName(), "Standard.TimerCtrl.1");
  EXPECT_EQ(clock->GetTag(), "Clock");
  CCtrlFactory::DestroyControlFromFactory("Clock", clock);
}

TEST_F(Factory, UnknownNamesAndMissingLibrariesAreLoggedAndCreateNothing) {
  LogCapture log;
  ASSERT_EQ(Registry(std::string("<Standard><Timer ") + kTimer + "/>" +
                     "<Ghost ProgID=\"Ghost.Ctrl.1\" ModuleDLL=\"NoSuchLibrary.dll\"/></Standard>"),
            1);
  const std::string bin = CMemoryImpl::GetBinDir().str();
  EXPECT_TRUE(log.Contains(bin + "/NoSuchLibrary.dll DLL Load Fail(126)")) << log.Text();
  EXPECT_EQ(CCtrlFactory::GetCtrlFactoryArray().GetSize(), 2);

  EXPECT_EQ(CCtrlFactory::CreateControlFromFactory("timer"), nullptr);
  EXPECT_TRUE(log.Contains("Unregistred control timer"));
  EXPECT_EQ(CCtrlFactory::CreateControlFromFactory("Ghost"), nullptr);
  EXPECT_TRUE(log.Contains("m_fnCreate is NULL"));
  EXPECT_TRUE(log.Contains("Ghost Control Create Error"));
  // A known library that does not make the ProgID.
  ASSERT_EQ(Registry(std::string("<Standard><Odd ProgID=\"Standard.Nothing.1\" ModuleDLL=\"Balsor.dll\"/></Standard>")), 1);
  EXPECT_EQ(CCtrlFactory::CreateControlFromFactory("Odd"), nullptr);
  EXPECT_TRUE(log.Contains("Odd Control Create Error"));
  CCtrlFactory::DestroyControlFromFactory("Unknown", nullptr);

  // A registry that cannot be read leaves the factory empty.
  ASSERT_TRUE(Configure("missing.xml"));
  EXPECT_EQ(CCtrlFactory::Load(), 0);
  EXPECT_EQ(CCtrlFactory::GetCtrlFactoryArray().GetSize(), 0);
}

// Reading the registry loads no library: the first control of an entry loads that entry's, so
// a process pays only for the libraries its forms use.
TEST_F(Factory, LibraryIsLoadedByTheFirstControlMadeFromIt) {
  ASSERT_EQ(Registry(std::string("<Standard><Timer ") + kTimer + "/><Clock " + kTimer + "/></Standard>"), 1);
  CCtrlInfo* timer = CCtrlFactory::GetCtrlFactoryArray()[0];
  CCtrlInfo* clock = CCtrlFactory::GetCtrlFactoryArray()[1];
  EXPECT_EQ(timer->m_hModule, nullptr);
  ITypeImpl* control = CCtrlFactory::CreateControlFromFactory("Timer");
  ASSERT_NE(control, nullptr);
  EXPECT_NE(timer->m_hModule, nullptr);
  EXPECT_EQ(clock->m_hModule, nullptr);
  CCtrlFactory::DestroyControlFromFactory("Timer", control);
}

TEST_F(Factory, LibrariesComeFromTheBinFolderOnly) {
  LogCapture log;
  const std::string bin = CMemoryImpl::GetBinDir().str();
  const std::string names[] = {"../bin/Balsor.dll", "sub/Balsor.dll", bin + "/libBalsor.so", "..\\Balsor.dll"};
  std::string body = "<Standard>";
  for (std::size_t i = 0; i < std::size(names); ++i)
    body += "<T" + std::to_string(i) + " ProgID=\"Standard.TimerCtrl.1\" ModuleDLL=\"" + names[i] + "\"/>";
  ASSERT_EQ(Registry(body + "</Standard>"), 1);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    CCtrlInfo* info = CCtrlFactory::GetCtrlFactoryArray()[static_cast<INT_PTR>(i)];
    EXPECT_EQ(info->m_hModule, nullptr) << names[i];
    EXPECT_EQ(CCtrlFactory::CreateControlFromFactory(info->m_strName), nullptr) << names[i];
  }
  EXPECT_TRUE(log.Contains("is not a file of the bin folder"));
}

TEST_F(Factory, HostedControlIsMadeByItsWrapperAndKnowsItsOwnProgID) {
  ASSERT_EQ(Registry("<Plugins><Chart ProgID=\"Vendor.Chart.1\" ModuleDLL=\"Balsor.dll\" ActiveX=\"1\" "
                     "WrapCtrl=\"Standard.TimerCtrl.1\" Persist=\"12x\" WindowLess=\"1\"/></Plugins>"),
            1);
  CCtrlInfo* info = CCtrlFactory::GetCtrlFactoryArray()[0];
  EXPECT_EQ(info->m_nActiveX, 1);
  EXPECT_EQ(info->m_nPersist, 12);
  EXPECT_EQ(info->m_nWindowLess, 1);
  ITypeImpl* control = CCtrlFactory::CreateControlFromFactory("Chart");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetClassName(), "Vendor.Chart.1");
  EXPECT_EQ(control->GetTag(), "Chart");
  // Handed back through the wrapper's ProgID, which the library knows.
  CCtrlFactory::DestroyControlFromFactory("Chart", control);
}

// A control's script class is its ProgID, but for the combo and the bar chart, whose script types
// kept older names.
namespace {
CString ScriptClassOf(const CString& progId) {
  if (progId == "Standard.ComboCtrl.1") return "Standard.ComboBoxCtrl.1";
  if (progId == "Standard.BarChartCtrl.1") return "Standard.BarChart.1";
  return progId;
}
}  // namespace

// The installation's own registry: every entry's library loads and makes its control.
TEST(ShippedRegistry, EveryEntryMakesItsControl) {
  CMemoryImpl config;
  ASSERT_TRUE(config.Init(ORVEX_SOURCE_DIR "/dist/config.xml"));
  ASSERT_EQ(CCtrlFactory::Load(), 1);
  ASSERT_GT(CCtrlFactory::GetCtrlFactoryArray().GetSize(), 0);
  for (CCtrlInfo* info : CCtrlFactory::GetCtrlFactoryArray()) {
    ITypeImpl* control = CCtrlFactory::CreateControlFromFactory(info->m_strName);
    ASSERT_NE(control, nullptr) << info->m_strName.c_str();
    EXPECT_EQ(control->GetClassName(), ScriptClassOf(info->m_strProgID)) << info->m_strName.c_str();
    CCtrlFactory::DestroyControlFromFactory(info->m_strName, control);
  }
}
