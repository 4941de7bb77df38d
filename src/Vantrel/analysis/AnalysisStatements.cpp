/*
 * Turns a graph's expression into Python source that leaves its result in _ret_val_, with
 * placeholders filled from the graph's CChartPropData. The builders differ in where the assignment
 * goes: MakePythonStatement puts it before the whole text, the other two before the last line, so
 * that earlier lines can prepare values. Those two return an empty text for a blank expression.
 */
#include "analysis/AnalysisStatements.h"

#include <cctype>

#include "indicators/ChartPropData.h"

namespace vantrel {

namespace {

const char kResult[] = "_ret_val_ = ";

void ReplaceArguments(CString& text, const CChartPropData& def) {
  for (int i = 1; i <= CChartPropData::kMaxArgs; ++i) {
    text.Replace(CString::Formatted("__nArg%d", i), CString::Formatted("%d", def.m_nArg[i - 1]));
    // Four decimals keep the number a float in Python: 2 becomes 2.0000.
    text.Replace(CString::Formatted("__dArg%d", i), CString::Formatted("%.4f", def.m_dArg[i - 1]));
  }
}

void ReplaceChoices(CString& text, const CChartPropData& def) {
  CString value;
  if (def.GetMaTypeValue(value)) text.Replace("__matype", value);
  if (def.GetPriceTypeValue(value)) text.Replace("__pricetype", value);
}

// The graph's file and code reach the expression as variables, never as program text.
void ReplaceFileAndCode(CString& text, const CChartPropData& def) {
  if (!def.m_strFile.IsEmpty()) text.Replace("__file", "_file_");
  text.Replace("__code", "_code_");
}

// The last line (after the last line feed) gets the result assignment.
CString AssignLastLine(const CString& text) {
  const int feed = text.ReverseFind('\n');
  // With "a\nb" the feed is at 1, giving "a\n_ret_val_ = b".
  return feed < 0 ? kResult + text : text.Left(feed + 1) + kResult + text.Mid(feed + 1);
}

CString TrimmedWithArguments(const CString& expression, const CChartPropData& def) {
  CString text = expression;
  // Trimming comes first, as a trailing line feed would otherwise leave the assignment on an empty
  // last line.
  text.Trim();
  if (text.IsEmpty()) return text;
  ReplaceArguments(text, def);
  return AssignLastLine(text);
}

// The cast is needed because isalnum is undefined for negative char values.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

CString MakePythonStatement(const CString& expression, const CChartPropData& def) {
  CString text = kResult + expression;
  ReplaceArguments(text, def);
  ReplaceChoices(text, def);
  ReplaceFileAndCode(text, def);
  return text;
}

CString MakeUserStatement(const CString& expression, const CChartPropData& def) {
  CString text = TrimmedWithArguments(expression, def);
  if (text.IsEmpty()) return text;
  ReplaceChoices(text, def);
  ReplaceFileAndCode(text, def);
  return text;
}

CString MakeSysTradeStatement(const CString& expression, const CChartPropData& def) {
  CString text = TrimmedWithArguments(expression, def);
  if (text.IsEmpty()) return text;
  for (int k = 0; k < CChartPropData::kMaxArgs; ++k)
    if (!def.m_strArgText[k].IsEmpty()) text = ReplaceIdentifier(text, def.m_strArgText[k], CString::Formatted("%d", def.m_nArg[k]));
  ReplaceChoices(text, def);
  return text;
}

CString ReplaceIdentifier(const CString& text, const CString& name, const CString& value) {
  // An empty name would match at the same position without end.
  if (name.IsEmpty()) return text;
  const std::string& source = text.str();
  const std::string& word = name.str();
  std::string out;
  std::size_t at = 0;
  for (std::size_t found; (found = source.find(word, at)) != std::string::npos;) {
    const std::size_t end = found + word.size();
    // Only whole names count: replacing n by 5 turns "n+min(n,2)" into "5+min(5,2)".
    const bool whole = (found == 0 || !IsNameChar(source[found - 1])) && (end == source.size() || !IsNameChar(source[end]));
    out.append(source, at, found - at);
    // Inserted values go to a separate text, so they are not searched again.
    out += whole ? value.str() : word;
    at = end;
  }
  out.append(source, at, std::string::npos);
  return CString(out.c_str());
}

}  // namespace vantrel
