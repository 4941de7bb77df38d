/*
 * Wraps a chart file in a complete form text that also carries a price data source and a script.
 * The chart is parsed, named and sized as XML, then written out as text, where its root tag is
 * renamed. The name settled on the way goes both to the caller and into the script's handler
 * names, so element and handlers agree.
 */
#include "HostForm.h"

#include "XMLParser.h"

namespace charthost {

namespace {

const char kPrices[] =
    "<Cat Name=\"Prices\" Left=\"0\" Top=\"0\" Width=\"1\" Height=\"1\">\n"
    "<definition Name=\"Prices\" Description=\"the chart host's price fields\">\n"
    "<output>\n<record Name=\"OutRec\" Single=\"0\">\n"
    "<field Name=\"Code\" Type=\"1\" Length=\"12\" />\n"
    "<field Name=\"Date\" Type=\"7\" Length=\"8\" />\n<field Name=\"Time\" Type=\"7\" Length=\"8\" />\n"
    "<field Name=\"Open\" Type=\"7\" Length=\"8\" />\n<field Name=\"High\" Type=\"7\" Length=\"8\" />\n"
    "<field Name=\"Low\" Type=\"7\" Length=\"8\" />\n<field Name=\"Close\" Type=\"7\" Length=\"8\" />\n"
    "<field Name=\"Volume\" Type=\"7\" Length=\"8\" />\n<field Name=\"Money\" Type=\"7\" Length=\"8\" />\n"
    "</record>\n</output>\n</definition>\n</Cat>\n";

}  // namespace

// Chart "Chart1" with event "Foo" gives `def Chart1_Foo(self, *args):`. `*args` takes whatever
// number of arguments the event has, and the flush gets each line out at once even into a pipe.
std::string EventScript(const CString& chart, const std::vector<CString>& events) {
  std::string code = "# Prints every script event of the chart.\n\n";
  for (const CString& event : events) {
    code += "def " + chart.str() + "_" + event.str() + "(self, *args):\n";
    code += "    print(\"event " + event.str() + "\", *args, flush=True)\n\n";
  }
  return code;
}

BOOL MakeHostForm(const char* chartPath, int width, int height, const std::vector<CString>& events,
                  std::string& form, CString& name, CString& error) {
  CXMLParser parser;
  if (!parser.Open(chartPath)) {
    error.Format("%s does not read as XML: %s", chartPath, parser.GetErrorText().GetString());
    return FALSE;
  }
  orvex::XmlNode root = parser.GetRoot();
  name = root.GetAttribute("Name", true);
  // The default is written back to the element as well, since handlers named after "Chart1" need a
  // chart of that name.
  if (name.IsEmpty()) {
    name = "Chart1";
    root.SetAttribute("Name", name);
  }
  const CString tag = root.GetNodeName();
  root.SetAttribute("Left", "0");
  root.SetAttribute("Top", "0");
  root.SetAttribute("Width", CString::Formatted("%d", width));
  root.SetAttribute("Height", CString::Formatted("%d", height));
  std::string chart = parser.GetDocument().GetXml().str();
  // The element under the name the control registry knows the chart by.
  const std::size_t start = chart.find("<" + tag.str());
  if (start == std::string::npos) {
    error.Format("%s has no element to show", chartPath);
    return FALSE;
  }
  // Cuts off whatever stands before the root, such as an XML declaration, which may not appear in
  // the middle of the form.
  chart = chart.substr(start);
  // The extra one is for the "<": for a tag of three letters, four characters are replaced and the
  // attributes stay.
  chart.replace(0, tag.GetLength() + 1, "<Chart");
  const std::string close = "</" + tag.str() + ">";
  // The last closing tag is the root's own, even if a nested element shares its name. A
  // self-closing root has none and needs no change.
  const std::size_t end = chart.rfind(close);
  if (end != std::string::npos) chart.replace(end, close.size(), "</Chart>");

  form = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  form += "<Form Name=\"ChartHost\" Left=\"0\" Top=\"0\" Width=\"" + std::to_string(width) + "\" Height=\"" +
          std::to_string(height) + "\" Title=\"charthost\" ScriptLanguage=\"0\">\n<controls>\n<self>\n";
  form += kPrices;
  form += chart + "\n</self>\n</controls>\n<script>\n<![CDATA[" + EventScript(name, events) + "]]>\n</script>\n</Form>\n";
  return TRUE;
}

}  // namespace charthost
