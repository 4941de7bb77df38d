/*
 * Turns a formula such as "MA(c,5)-c" into a tree of nodes and computes it over the series of a
 * data set, index 0 being the newest value. CParser builds the tree by recursive descent, and
 * CExpression keeps its root. Parse has to succeed before the other calls give anything but zero
 * or an empty result. The tree stores no prices: the data set is passed to each call, so one
 * parsed formula can be evaluated again after the data has changed.
 */
#include "data/Expression.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "data/DataSet.h"

namespace vantrel {

// One step of the formula. The kind decides which fields count: number for a constant, bit for a
// series, op and both children for a binary node, period and a for the two functions, and a alone
// for a negation.
struct CExpression::Node {
  enum Kind { Number, Series, Unary, Binary, MovingAverage, RateOfChange } kind = Number;
  double number = 0;
  unsigned bit = 0;
  char op = 0;
  int period = 0;
  std::unique_ptr<Node> a, b;

  // How many older values a result needs besides the one at its own index. Nested functions add
  // up: MA(ROC(c,3),5) needs 4 + 3 = 7, while the two sides of an operator overlap, so the larger
  // one counts.
  int Reach() const {
    switch (kind) {
      case MovingAverage: return period - 1 + a->Reach();
      case RateOfChange: return period + a->Reach();
      case Unary: return a->Reach();
      case Binary: return std::max(a->Reach(), b->Reach());
      default: return 0;
    }
  }

  // The number of values the node has; INT_MAX for a constant.
  int Length(CDataSet& data) const {
    switch (kind) {
      case Series: {
        const CArray<double, double>* series = GetDataSeries(&data, bit);
        return series ? static_cast<int>(series->GetSize()) : 0;
      }
      // The shorter side limits the result; a constant's INT_MAX never wins against a series, so
      // c+1 is as long as c.
      case Binary: return std::min(a->Length(data), b->Length(data));
      case Unary:
      case MovingAverage:
      case RateOfChange: return a->Length(data);
      default: return INT_MAX;
    }
  }

  // The first m values (m no more than the node's length, unless constant).
  std::vector<double> Eval(CDataSet& data, int m) const {
    // Every slot starts as no data, so the branches below may simply skip an index they cannot
    // compute.
    std::vector<double> out(static_cast<std::size_t>(std::max(m, 0)), CHART_NODATA);
    switch (kind) {
      case Number: std::fill(out.begin(), out.end(), number); break;
      case Series: {
        const CArray<double, double>* series = GetDataSeries(&data, bit);
        const int n = series ? std::min(m, static_cast<int>(series->GetSize())) : 0;
        if (n > 0) std::copy(series->GetData(), series->GetData() + n, out.begin());
        break;
      }
      case Unary: {
        std::vector<double> x = a->Eval(data, m);
        // The mark is passed on unchanged, because a negated mark would look like a value.
        for (int i = 0; i < m; ++i) out[i] = IsNoData(x[i]) ? CHART_NODATA : -x[i];
        break;
      }
      case Binary: {
        const std::vector<double> x = a->Eval(data, m), y = b->Eval(data, m);
        for (int i = 0; i < m; ++i) {
          if (IsNoData(x[i]) || IsNoData(y[i])) continue;
          switch (op) {
            case '+': out[i] = x[i] + y[i]; break;
            case '-': out[i] = x[i] - y[i]; break;
            case '*': out[i] = x[i] * y[i]; break;
            default: out[i] = y[i] == 0 ? CHART_NODATA : x[i] / y[i]; break;
          }
        }
        break;
      }
      case MovingAverage: {
        const int length = a->Length(data);
        // The oldest of m averages reaches period - 1 values further back, so the operand is
        // evaluated that much longer, as far as it goes.
        const int need = std::min(length, m + period - 1);
        const std::vector<double> x = a->Eval(data, need);
        // Slide a window of `period` values from the newest; a window that holds a missing value
        // or runs past the oldest bar has no average.
        double sum = 0;
        int missing = 0;
        // Loads all but the last value of the first window; the loop below adds that one.
        for (int i = 0; i < std::min(period - 1, need); ++i) {
          if (IsNoData(x[i])) ++missing;
          else sum += x[i];
        }
        // With period 3, m 2 and values 10, 11, 12, 13 the sum starts at 21. Index 0 adds 12 and
        // gives 33 / 3 = 11, then drops 10; index 1 adds 13 and gives 36 / 3 = 12. Missing values
        // are counted instead of summed, so they leave the window without disturbing the sum.
        for (int u = 0; u < m; ++u) {
          const int in = u + period - 1;
          if (in >= need) break;
          if (IsNoData(x[in])) ++missing;
          else sum += x[in];
          if (!missing) out[u] = sum / period;
          if (IsNoData(x[u])) --missing;
          else sum -= x[u];
        }
        break;
      }
      case RateOfChange: {
        const int length = a->Length(data);
        const int need = std::min(length, m + period);
        const std::vector<double> x = a->Eval(data, need);
        // Compares each value with the one period bars older: 110 after 100 gives 10 percent.
        // Indexes without such an older value stay no data.
        for (int u = 0; u < m && u + period < need; ++u) {
          const double now = x[u], before = x[u + period];
          if (!IsNoData(now) && !IsNoData(before) && before != 0) out[u] = (now - before) / before * 100.0;
        }
        break;
      }
    }
    return out;
  }
};

namespace {

class CParser {
 public:
  explicit CParser(const char* text) : m_p(text) {}

  std::unique_ptr<CExpression::Node> Parse(CString& error) {
    auto node = Sum();
    Skip();
    // A complete formula may be followed only by blanks; "c c" fails at the second c.
    if (node && *m_p) Fail(CString::Formatted("unexpected \"%c\"", *m_p));
    if (!m_error.IsEmpty()) {
      error = m_error;
      return nullptr;
    }
    return node;
  }

 private:
  using Node = CExpression::Node;

  void Skip() {
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n') ++m_p;
  }
  std::unique_ptr<Node> Fail(const CString& why) {
    if (m_error.IsEmpty()) m_error = why;
    return nullptr;
  }
  bool Eat(char c) {
    Skip();
    if (*m_p != c) return false;
    ++m_p;
    return true;
  }

  std::unique_ptr<Node> Sum() {
    auto left = Product();
    while (left) {
      Skip();
      const char op = *m_p;
      if (op != '+' && op != '-') break;
      ++m_p;
      auto right = Product();
      if (!right) return nullptr;
      // The result becomes the left side of the next operator, so 8-3-2 is (8-3)-2 = 3.
      left = Combine(op, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Node> Product() {
    auto left = Factor();
    while (left) {
      Skip();
      const char op = *m_p;
      if (op != '*' && op != '/') break;
      ++m_p;
      auto right = Factor();
      if (!right) return nullptr;
      left = Combine(op, std::move(left), std::move(right));
    }
    return left;
  }

  static std::unique_ptr<Node> Combine(char op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
    auto node = std::make_unique<Node>();
    node->kind = Node::Binary;
    node->op = op;
    node->a = std::move(a);
    node->b = std::move(b);
    return node;
  }

  std::unique_ptr<Node> Factor() {
    // Each bracket, minus sign and function argument comes back through here, so the count bounds
    // the recursion on the stack. A failure skips the decrement, which does not matter since it
    // ends the whole parse.
    if (++m_depth > 64) return Fail("the expression is nested too deeply");
    auto node = Atom();
    --m_depth;
    return node;
  }

  std::unique_ptr<Node> Atom() {
    Skip();
    if (Eat('(')) {
      auto inner = Sum();
      if (!inner) return nullptr;
      if (!Eat(')')) return Fail("a \")\" is missing");
      return inner;
    }
    if (Eat('-')) {
      // Takes a single factor, so the minus binds tighter than the operators: -c*2 is (-c)*2.
      auto inner = Factor();
      if (!inner) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::Unary;
      node->a = std::move(inner);
      return node;
    }
    if (std::isdigit(static_cast<unsigned char>(*m_p)) || *m_p == '.') {
      char* end = nullptr;
      auto node = std::make_unique<Node>();
      node->number = std::strtod(m_p, &end);
      // A lone "." leaves end at the start, and a number too large for a double, such as 1e999,
      // becomes infinite; both are refused.
      if (end == m_p || !std::isfinite(node->number)) return Fail("a number cannot be read");
      m_p = end;
      return node;
    }
    const char* start = m_p;
    while (std::isalnum(static_cast<unsigned char>(*m_p)) || *m_p == '_') ++m_p;
    const CString name(start, static_cast<int>(m_p - start));
    if (name.IsEmpty()) return Fail(*m_p ? CString::Formatted("unexpected \"%c\"", *m_p) : CString("the expression ends early"));
    static const struct {
      const char* name;
      unsigned bit;
    } kSeries[] = {{"o", SERIES_OPEN},    {"h", SERIES_HIGH},  {"l", SERIES_LOW}, {"c", SERIES_CLOSE},
                   {"v", SERIES_VOLUME},  {"m", SERIES_MONEY}, {"d", SERIES_DATE}, {"t", SERIES_TIME}};
    for (const auto& series : kSeries)
      if (name == series.name) {
        auto node = std::make_unique<Node>();
        node->kind = Node::Series;
        node->bit = series.bit;
        return node;
      }
    if (name == "MA" || name == "ROC") {
      if (!Eat('(')) return Fail(name + " needs (series, bars)");
      auto series = Sum();
      if (!series) return nullptr;
      if (!Eat(',')) return Fail(name + " needs (series, bars)");
      Skip();
      char* end = nullptr;
      const long period = std::strtol(m_p, &end, 10);
      // An overflowing count is clamped by strtol and so falls outside the range. For "2.5" strtol
      // stops after the 2, and the missing bracket is reported instead.
      if (end == m_p || period < 1 || period > 100000) return Fail(name + ": the bar count must be a whole number from 1 to 100000");
      m_p = end;
      if (!Eat(')')) return Fail("a \")\" is missing");
      auto node = std::make_unique<Node>();
      node->kind = name == "MA" ? Node::MovingAverage : Node::RateOfChange;
      node->period = static_cast<int>(period);
      node->a = std::move(series);
      return node;
    }
    return Fail("\"" + name + "\" is not known");
  }

  const char* m_p;
  int m_depth = 0;
  CString m_error;
};

}  // namespace

// Defined here because destroying the tree needs the full definition of Node.
CExpression::CExpression() = default;
CExpression::~CExpression() = default;

BOOL CExpression::Parse(const CString& text, CString& error) {
  error.Empty();
  CParser parser(text);
  // A failed parse also drops the previous formula, since the root becomes null.
  m_root = parser.Parse(error);
  return m_root ? TRUE : FALSE;
}

int CExpression::GetReach() const { return m_root ? m_root->Reach() : 0; }

int CExpression::GetLength(CDataSet& data) const {
  if (!m_root) return 0;
  const int length = m_root->Length(data);
  // A formula without any series has no length of its own and counts as empty.
  return length == INT_MAX ? 0 : length;
}

std::vector<double> CExpression::Evaluate(CDataSet& data, int count) const {
  const int length = GetLength(data);
  // A negative count asks for everything: with 200 bars, -1 gives 200 values and 50 gives the
  // newest 50. A formula of constants alone gives an empty vector.
  return m_root ? m_root->Eval(data, count < 0 ? length : std::min(count, length)) : std::vector<double>();
}

}  // namespace vantrel
