/*
 * Saves a trading strategy as an XML file with a SYSTEM root and loads it again by name. One table
 * of text elements serves both reading and writing, so the two cannot drift apart in their names.
 * Loading fills a copy and hands it over at the end, and saving commits the new file only once all
 * of it is written, so a failure leaves the old state on either side. An empty path from
 * StrategyPath stands for a name that is refused.
 */
#include "systrade/SysTradeProp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "ChartFiles.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "platform/file.h"
#include "platform/savefile.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "platform/path.h"

namespace {

constexpr const char* kStrategyFolder = "SystemTrading/Strategy";
constexpr const char* kWhat = "The strategy file";

// The five text elements in file order with the member each holds.
struct TextElement {
  const char* name;
  CString CSysTradeProp::*member;
};
constexpr TextElement kTextElements[] = {
    {"PYTHONBUY", &CSysTradeProp::m_strPythonBuy},
    {"PYTHONBUYSETT", &CSysTradeProp::m_strPythonBuySett},
    {"PYTHONSELL", &CSysTradeProp::m_strPythonSell},
    {"PYTHONSELLSETT", &CSysTradeProp::m_strPythonSellSett},
    {"NOTE", &CSysTradeProp::m_strNote},
};

// An absent attribute leaves the value as it was; a present one reads by its leading decimal
// digits (with a sign), 0 when it has none.
void ReadInt(const orvex::XmlNode& node, const char* name, int& value) {
  if (node.GetAttributeNode(name, true).IsNull()) return;
  // Read in a wider type and then clamped, so 3000000000 becomes 2147483647 instead of wrapping to
  // a negative number.
  const long long number = std::strtoll(node.GetAttribute(name, true), nullptr, 10);
  value = static_cast<int>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

void ReadDouble(const orvex::XmlNode& node, const char* name, double& value) {
  if (!node.GetAttributeNode(name, true).IsNull()) value = std::strtod(node.GetAttribute(name, true), nullptr);
}

// The element children of `parent`, at most `limit` of them; comments and text take no entry.
template <typename Fill>
void ForEachEntry(const orvex::XmlNode& parent, int limit, Fill fill) {
  int index = 0;
  // `index` is the slot in the fixed arrays that `fill` writes to. Stopping at `limit` keeps it
  // inside them, and surplus entries are ignored.
  for (orvex::XmlNode node = parent.GetFirstChild(); !node.IsNull() && index < limit; node = node.GetNextSibling()) {
    if (node.GetNodeType() == orvex::XML_NODE_ELEMENT) fill(node, index++);
  }
}

}  // namespace

CSysTradeProp::CSysTradeProp() {
  for (int i = 0; i < kArgCount; ++i) m_strArgName[i] = CString::Formatted("Arg%d", i + 1);
}

// `ok` is carried through every step: after the first failed write nothing more is written and the
// result is FALSE.
BOOL CSysTradeProp::WriteXML(CFile& file) {
  BOOL ok = vantrel::StartXmlFile(file);
  ok = ok && CXMLData::WriteNodeStart(file, 0, 1, "SYSTEM", nullptr);
  ok = ok && CXMLData::WriteNodeStart(file, 1, 1, "ARG", nullptr);
  for (int i = 0; ok && i < kArgCount; ++i) {
    // Attributes are passed as name and value pairs, and the closing nullptr ends the list. The
    // formatted temporaries live until the call returns, so their c_str() pointers hold that long.
    ok = CXMLData::WriteNodeStart(file, 2, 0, "NODE", "TEXT", m_strArgName[i].c_str(), "ARG",
                                  CString::Formatted("%d", m_nArgValue[i]).c_str(), "MIN",
                                  CString::Formatted("%d", m_nArgMin[i]).c_str(), "MAX",
                                  CString::Formatted("%d", m_nArgMax[i]).c_str(), "STEP",
                                  CString::Formatted("%d", m_nArgStep[i]).c_str(), nullptr);
  }
  ok = ok && CXMLData::WriteNodeEnd(file, 1, "ARG");
  for (const TextElement& element : kTextElements) {
    CString& text = this->*element.member;
    // This trims the member itself, so saving also changes the texts of the object in memory.
    text.Trim();
    // The CDATA section lets Python code keep characters such as < and & as they are.
    ok = ok && CXMLData::WriteString(file, "<" + CString(element.name) + ">" + CXMLData::CDataSection(text) + "</" +
                                               element.name + ">\n", 1);
  }
  ok = ok && CXMLData::WriteNodeStart(file, 1, 1, "STOPLOSS", nullptr);
  for (int i = 0; ok && i < kStopLossCount; ++i) {
    // DVALUE is written with two decimals, so 1.256 comes back as 1.26 after loading.
    ok = CXMLData::WriteNodeStart(file, 2, 0, "NODE", "USE", CString::Formatted("%d", m_nStopLossUse[i]).c_str(),
                                  "DVALUE", CString::Formatted("%.2f", m_dStopLossValue[i]).c_str(), "NVALUE",
                                  CString::Formatted("%d", m_nStopLossValueType[i]).c_str(), "PERIOD",
                                  CString::Formatted("%d", m_nStopLossPeriod[i]).c_str(), nullptr);
  }
  ok = ok && CXMLData::WriteNodeEnd(file, 1, "STOPLOSS");
  return ok && CXMLData::WriteNodeEnd(file, 0, "SYSTEM");
}

BOOL CSysTradeProp::ReadXML(const orvex::XmlNode& system) {
  if (system.IsNull()) return FALSE;
  for (orvex::XmlNode child = system.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const CString name = child.GetNodeName();
    if (name.CompareNoCase("ARG") == 0) {
      // Entries are matched by position, not by name: the third NODE fills argument 2, whatever
      // its TEXT says.
      ForEachEntry(child, kArgCount, [this](const orvex::XmlNode& node, int i) {
        if (!node.GetAttributeNode("TEXT", true).IsNull()) m_strArgName[i] = node.GetAttribute("TEXT", true);
        ReadInt(node, "ARG", m_nArgValue[i]);
        ReadInt(node, "MIN", m_nArgMin[i]);
        ReadInt(node, "MAX", m_nArgMax[i]);
        ReadInt(node, "STEP", m_nArgStep[i]);
      });
    } else if (name.CompareNoCase("STOPLOSS") == 0) {
      ForEachEntry(child, kStopLossCount, [this](const orvex::XmlNode& node, int i) {
        ReadInt(node, "USE", m_nStopLossUse[i]);
        ReadDouble(node, "DVALUE", m_dStopLossValue[i]);
        ReadInt(node, "NVALUE", m_nStopLossValueType[i]);
        ReadInt(node, "PERIOD", m_nStopLossPeriod[i]);
      });
    } else {
      for (const TextElement& element : kTextElements) {
        // An element that matches no row is passed over, so unknown elements do not stop the
        // reading.
        if (name.CompareNoCase(element.name) == 0) this->*element.member = child.GetText();
      }
    }
  }
  return TRUE;
}

namespace vantrel {

namespace {

void Refuse(const CString& text) {
  // The text goes through "%s" because it can contain a name or path with a percent sign.
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
}

}  // namespace

CString StrategyDir() { return UserChartDir(kStrategyFolder); }

CString StrategyPath(const CString& name) {
  CString full;
  // With no strategy folder or no name there is nothing to join, and the path stays empty.
  if (StrategyDir().IsEmpty() || name.IsEmpty()) return full;
  orvex::path::ConfinedJoin(StrategyDir(), name + ".xml", orvex::path::NameRule::BareFileName, full);
  return full;
}

BOOL LoadStrategy(const CString& name, CSysTradeProp& prop) {
  const CString path = StrategyPath(name);
  if (path.IsEmpty()) {
    Refuse("The strategy \"" + name + "\" is not a name in the strategy folder and is not read.");
    return FALSE;
  }
  CXMLParser parser;
  if (!parser.Open(path, 1)) {
    ReportBadFile(kWhat, path, parser.GetErrorText());
    return FALSE;
  }
  const orvex::XmlNode root = parser.GetRoot();
  // Any well-formed XML file would get this far, so the root name decides whether it is a
  // strategy.
  if (root.IsNull() || root.GetNodeName().CompareNoCase("SYSTEM") != 0) {
    ReportBadFile(kWhat, path, "it holds no SYSTEM element");
    return FALSE;
  }
  // Starts from the caller's values, so whatever the file leaves out keeps them, and `prop` is not
  // touched until reading is done.
  CSysTradeProp read(prop);
  read.ReadXML(root);
  // WriteXML does not store the name, so it is taken from the file name asked for.
  read.m_strName = name;
  prop = read;
  return TRUE;
}

BOOL SaveStrategy(CSysTradeProp& prop) {
  const CString path = StrategyPath(prop.m_strName);
  if (path.IsEmpty()) {
    Refuse("The strategy \"" + prop.m_strName + "\" is not a name in the strategy folder and is not saved.");
    return FALSE;
  }
  // The folder has to exist before a file can be created in it, as on the first save.
  orvex::CreateFolders(StrategyDir());
  CSaveFile file;
  if (!CreateChartFile(file, path)) return FALSE;
  // Commit runs only when WriteXML succeeded, so a half-written file never replaces the old one.
  if (prop.WriteXML(file) && file.Commit()) return TRUE;
  Refuse("The strategy file \"" + path + "\" could not be written; the old file is kept. " + file.GetErrorReason());
  return FALSE;
}

}  // namespace vantrel
