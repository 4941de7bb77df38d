// The form the chart host shows a chart file on: the chart element (renamed to the registry's
// "Chart" and sized to the host), a data source "Prices" whose record "OutRec" holds the price
// fields (Code, Date, Time, Open, High, Low, Close, Volume, Money), and a form script that prints
// every script event of the chart.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

namespace charthost {

// The form text; FALSE with the reason when the chart file does not read as XML.
BOOL MakeHostForm(const char* chartPath, int width, int height, const std::vector<CString>& events,
                  std::string& form, CString& name, CString& error);

// Python handlers "<chart>_<event>" that print "event <name> <arguments>".
std::string EventScript(const CString& chart, const std::vector<CString>& events);

}  // namespace charthost
