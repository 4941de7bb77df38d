// A small evaluator of indicator expressions over the price series, standing in for the sheet's
// Python engine: series names (o h l c v m d t), numbers, + - * / and parentheses, MA(x, n)
// (simple moving average of n bars) and ROC(x, n) (change over n bars in per cent). Values are
// newest first like the series; a bar without enough history, or with a missing value, gives
// the no-data value. It can compute only the newest values, for real-time updates.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"

class CDataSet;

namespace vantrel {

class CExpression {
 public:
  CExpression();
  ~CExpression();
  CExpression(const CExpression&) = delete;
  CExpression& operator=(const CExpression&) = delete;

  // FALSE, with the reason in `error`, when the text is not an expression of this form.
  BOOL Parse(const CString& text, CString& error);
  // How many older bars a value needs besides its own (for MA(c, 5): 4).
  int GetReach() const;
  // The newest `count` values (fewer when the data set is shorter); `count` < 0 for all.
  std::vector<double> Evaluate(CDataSet& data, int count) const;
  // How many values the expression has over the data set (its shortest series).
  int GetLength(CDataSet& data) const;

  struct Node;

 private:
  std::unique_ptr<Node> m_root;
};

}  // namespace vantrel
