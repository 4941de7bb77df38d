// CVantrelData: the process-wide indicator catalog, one definition per indicator read once from
// ChartAnal.xml in the translation folder and looked up by name in any case. ProcessProp is also
// the reader of the definition a graph saves in its CHARTDATA element.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "indicators/ChartPropData.h"
#include "platform/xmlnode.h"

class CVantrelData {
 public:
  // Loads the catalog once (a failed load is not retried until Exit).
  static void Init();
  static void Exit();
  // Loads from another file (tests and tools); the catalog is replaced.
  static void InitFrom(const char* path);
  // The definition of that name, owned by the catalog; null when it has none.
  static CChartPropData* GetPropData(const CString& name);
  // Makes an edited definition the default for its name; names the catalog lacks are ignored.
  static void SetPropData(const CChartPropData* def);
  static void ReadXML(orvex::XmlNode root);
  // Fills def from the children of a FUNC or CHARTDATA element; absent elements leave fields.
  static void ProcessProp(orvex::XmlNode element, CChartPropData* def);
  static void ProcessFormular(orvex::XmlNode element, CChartPropData* def);
  static void ProcessChartProp(orvex::XmlNode element, CChartPropData* def);
  static void ProcessSubGraph(orvex::XmlNode element, CGraphLineProp* line);
  static void ProcessFillColor(orvex::XmlNode element, CChartPropData* def);
  static void ProcessBaseLine(orvex::XmlNode element, CChartPropData* def);
  static void ProcessSubLine(orvex::XmlNode element, CBaseLineProp* line);
  static void ProcessRemark(orvex::XmlNode element, CChartPropData* def);
  // Appends the non-empty pieces of text between separators.
  static void StrSplit(CStringArray& out, const CString& text, const CString& separator);
  // Every definition in file order (a name defined twice appears twice).
  static const std::vector<CChartPropData*>& GetAll() { return m_arrAnalProp; }

 private:
  static void Load(const char* path);

  static int m_bInit;
  // Every definition read (a name defined twice keeps both); the map names the later one.
  static std::vector<std::unique_ptr<CChartPropData>> m_owned;
  static std::map<CString, CChartPropData*> m_mapAnalProp;
  static std::vector<CChartPropData*> m_arrAnalProp;
};
