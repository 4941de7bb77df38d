// The indicator catalog and the definition reader: names in any case, duplicates, arguments,
// choice lists, lines that carry over, remarks, and refusing a function without a name.
#include <gtest/gtest.h>

#include "XMLParser.h"
#include "indicators/VantrelData.h"
#include "platform/messagebox.h"
#include "platform/win.h"

namespace {

CChartPropData Read(const std::string& body) {
  CXMLParser parser;
  // A failed parse is only recorded and the function goes on, since the fatal ASSERT macros cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(parser.loadXML(("<CHARTDATA>" + body + "</CHARTDATA>").c_str()));
  // A fresh definition for each call, so whatever the body leaves out shows the default and
  // nothing from an earlier read.
  CChartPropData def;
  CVantrelData::ProcessProp(parser.GetRoot(), &def);
  return def;
}

// Turned into standard strings so that a whole list is compared at once and a failure prints its
// entries.
std::vector<std::string> Items(const CStringArray& list) {
  std::vector<std::string> items;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) items.push_back(list[i].str());
  return items;
}

}  // namespace

TEST(Catalog, InstallationEntriesByNameInAnyCase) {
  const CChartPropData* candle = CVantrelData::GetPropData("Candle");
  ASSERT_NE(candle, nullptr);
  // Compares pointers: both spellings must lead to the same entry, not to an equal copy.
  EXPECT_EQ(CVantrelData::GetPropData("CANDLE"), candle);
  EXPECT_EQ(candle->m_strGrpType, "GraphCandle");
  EXPECT_EQ(candle->m_arrFillColor.GetSize(), 3);
  EXPECT_EQ(CVantrelData::GetPropData("NoSuchIndicator"), nullptr);
}

TEST(Catalog, ArgumentsAndTheirTypes) {
  struct Case {
    const char* argType;
    unsigned expected;
  };
  // The type is read as hexadecimal with or without the prefix: 0x11 is 16 + 1 = 17 and A is 10.
  for (const Case& c : {Case{"3", 3}, Case{"0x11", 17}, Case{"A", 10}, Case{"0", 0}})
    EXPECT_EQ(Read(std::string("<FORMULAR><ARGTYPE>") + c.argType + "</ARGTYPE></FORMULAR>").m_nArgType, c.expected)
        << c.argType;
  const CChartPropData def =
      Read("<FORMULAR TEXT='f'><ARG TEXT='n'>2.5</ARG><ARG>abc</ARG><ARG>1</ARG><ARG>2</ARG><ARG>3</ARG><ARG>4</ARG></FORMULAR>");
  EXPECT_EQ(def.m_nArgCnt, 5) << "a sixth argument is ignored";
  // The same argument is kept in two forms, as an int without its fraction and as a double. Text
  // that is no number still counts as an argument, with the value 0.
  EXPECT_EQ(def.m_nArg[0], 2);
  EXPECT_DOUBLE_EQ(def.m_dArg[0], 2.5);
  EXPECT_EQ(def.m_strArgText[0], "n");
  EXPECT_EQ(def.m_nArg[1], 0);
  EXPECT_EQ(def.m_strFormularText, "f");
  EXPECT_EQ(Read("<FORMULAR/>").m_nArgCnt, 0);
}

TEST(Catalog, ChoiceListsSplitAtCommas) {
  // Empty entries are dropped, which keeps the two lists in step: a,,b, leaves a and b, so b is at
  // index 1 and its value is the entry at index 1, "1".
  const CChartPropData def = Read("<FORMULAR><MATYPE TEXT='t' LIST='a,,b,' VALUE='0,1'>b</MATYPE></FORMULAR>");
  EXPECT_EQ(Items(def.m_arrMaTypeList), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Items(def.m_arrMaTypeValue), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(def.m_strMaType, "b");
  CString value;
  EXPECT_TRUE(def.GetMaTypeValue(value));
  EXPECT_EQ(value, "1");
  CStringArray leading;
  CVantrelData::StrSplit(leading, ",a", ",");
  EXPECT_EQ(Items(leading), std::vector<std::string>{"a"}) << "a leading comma is no part of an entry";
}

TEST(Catalog, LinesCarryOverAndColoursMarkTheirUse) {
  // The second SUBGRAPH names no COLOR1 and takes red from the first. Only the word false hides a
  // line here; a COLOR2 whose VISIBLE attribute is 0 is marked unused, while a colour without that
  // attribute is marked used.
  const CChartPropData def =
      Read("<CHARTPROPERTY TEXT='p'><SUBGRAPH><COLOR1>#FF0000</COLOR1><VISIBLE>false</VISIBLE></SUBGRAPH>"
           "<SUBGRAPH><VISIBLE>0</VISIBLE><COLOR2 VISIBLE='0'>#00FF00</COLOR2></SUBGRAPH></CHARTPROPERTY>"
           "<BASELINES><SUBLINE><COLOR>#123456</COLOR></SUBLINE><SUBLINE/></BASELINES>"
           "<REMARK><SUB>plain</SUB><SUB COLOR='#0000FF' VISIBLE='0'>hidden</SUB></REMARK>");
  ASSERT_EQ(def.m_arrSubGraph.GetSize(), 2);
  EXPECT_EQ(static_cast<COLORREF>(def.m_arrSubGraph[1].m_clrColor1), RGB(255, 0, 0)) << "carried over";
  EXPECT_EQ(def.m_arrSubGraph[0].m_bColor1Used, 1);
  EXPECT_EQ(def.m_arrSubGraph[0].m_bVisible, 0);
  EXPECT_EQ(def.m_arrSubGraph[1].m_bVisible, 0) << "\"0\" changes nothing, so the carried FALSE stays";
  EXPECT_EQ(def.m_arrSubGraph[1].m_bColor2Used, 0);
  ASSERT_EQ(def.m_arrBaseLine.GetSize(), 2);
  EXPECT_EQ(def.m_arrBaseLine[1].m_clrColor.GetID(), 1) << "base lines start from their defaults";
  ASSERT_EQ(def.m_arrRemark.GetSize(), 2);
  EXPECT_EQ(def.m_arrRemark[0].m_clrColor, RGB(0, 0, 0));
  EXPECT_EQ(def.m_arrRemark[0].m_nVisible, 1);
  // For a remark the attribute value 0 does hide it, unlike the VISIBLE element of a sub graph
  // above. The plain remark gets the defaults, black and visible.
  EXPECT_EQ(def.m_arrRemark[1].m_nVisible, 0);
}

TEST(Catalog, FileWithDuplicatesAndANamelessFunction) {
  const std::string path = ::testing::TempDir() + "/ChartAnal.xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(
      "<CHARTANAL><FUNC TEXT='Twice'><GRPTYPE>GraphLine</GRPTYPE></FUNC><FUNC TEXT=''/>"
      "<FUNC TEXT='twice'><GRPTYPE>GraphStick</GRPTYPE></FUNC></CHARTANAL>",
      f);
  std::fclose(f);
  // The answer is queued before the load, because the nameless function raises its message box
  // inside InitFrom.
  orvex::test::PushMessageBoxAnswer(IDOK);
  CVantrelData::InitFrom(path.c_str());
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"FUNC require NAME attribute"});
  // Three functions less the nameless one leave 2: both spellings of the repeated name stay in the
  // list, and only the lookup by name settles which one counts.
  EXPECT_EQ(CVantrelData::GetAll().size(), 2u);
  ASSERT_NE(CVantrelData::GetPropData("TWICE"), nullptr);
  EXPECT_EQ(CVantrelData::GetPropData("Twice")->m_strGrpType, "GraphStick") << "the later one wins";
  // A copy, so the catalog changes only through SetPropData, which finds the entry by the name the
  // copy carries.
  CChartPropData edited = *CVantrelData::GetPropData("Twice");
  edited.m_strGrpType = "GraphCandle";
  CVantrelData::SetPropData(&edited);
  EXPECT_EQ(CVantrelData::GetPropData("twice")->m_strGrpType, "GraphCandle");
  // Drops the entries of the temporary file so that they do not reach other tests. Candle was
  // never in that file, so finding it below proves that the lookup loaded the installation's
  // catalog.
  CVantrelData::Exit();
  std::remove(path.c_str());
  EXPECT_NE(CVantrelData::GetPropData("Candle"), nullptr) << "after Exit the installation's file loads again";
}
