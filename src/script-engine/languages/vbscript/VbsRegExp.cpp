#define PCRE2_CODE_UNIT_WIDTH 16
#include "VbsRegExp.h"

#include <pcre2.h>

#include <memory>
#include <string>

namespace vbs {

namespace {

// Backtracking steps, nesting depth and heap (KiB) one match may use: far more than any real
// pattern needs on a form's texts, far less than a pattern that backtracks for ever would take.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

PCRE2_SPTR Units(std::u16string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

// The language's error for a pattern PCRE2 does not take.
long PatternError(int code) {
  switch (code) {
    case PCRE2_ERROR_QUANTIFIER_INVALID:
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG: return 5018;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET: return 5019;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS: return 5020;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE: return 5021;
    default: return 5017;
  }
}

// One match: where it lies and where each group lies (npos for a group that took no part).
struct Found {
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<std::pair<std::size_t, std::size_t>> groups;
};

constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

Var Text(std::u16string_view subject, std::size_t start, std::size_t end) {
  return Var::Str(subject.substr(start, end - start));
}

// ---- the objects a match gives ----

enum : DISPID { kValue = DISPID_VALUE, kFirstIndex = 1, kLength, kSubMatches, kCount, kNewEnum = DISPID_NEWENUM };

constexpr AutomationObject::Member kCollectionMembers[] = {
    {u"item", kValue}, {u"count", kCount}, {u"_newenum", kNewEnum}};

// Matches and SubMatches: read-only lists by position from 0.
class Collection final : public AutomationObject {
 public:
  explicit Collection(CountedVector<Var> items) : AutomationObject(kCollectionMembers), m_items(std::move(items)) {}

 protected:
  void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) override {
    if (!IsGet(flags)) Raise(438);
    switch (id) {
      case kValue: {
        args.Expect(1, 1);
        const LONG index = ToLong(args[0]);
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) Raise(5);
        result = m_items[static_cast<std::size_t>(index)];
        return;
      }
      case kCount:
        args.Expect(0, 0);
        result = Var::Long(static_cast<LONG>(m_items.size()));
        return;
      case kNewEnum: result = EnumeratorOf(std::vector<Var>(m_items.begin(), m_items.end())); return;
      default: Raise(438);
    }
  }

 private:
  CountedVector<Var> m_items;
};

constexpr AutomationObject::Member kMatchMembers[] = {
    {u"value", kValue}, {u"firstindex", kFirstIndex}, {u"length", kLength}, {u"submatches", kSubMatches}};

class Match final : public AutomationObject {
 public:
  Match(std::u16string_view subject, const Found& found) : AutomationObject(kMatchMembers) {
    m_value = Text(subject, found.start, found.end);
    m_firstIndex = static_cast<LONG>(found.start);
    for (const auto& [start, end] : found.groups)
      m_groups.push_back(start == kUnset ? Var() : Text(subject, start, end));
  }

 protected:
  void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) override {
    if (!IsGet(flags)) Raise(438);
    if (id == kSubMatches && args.Count() > 0) {
      // "m.SubMatches(1)": the collection's default member, Item
      args.Expect(1, 1);
      const LONG index = ToLong(args[0]);
      if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size()) Raise(5);
      result = m_groups[static_cast<std::size_t>(index)];
      return;
    }
    args.Expect(0, 0);
    switch (id) {
      case kValue: result = m_value; return;
      case kFirstIndex: result = Var::Long(m_firstIndex); return;
      case kLength: result = Var::Long(static_cast<LONG>(m_value.Text().size())); return;
      case kSubMatches: {
        auto* collection = new Collection(m_groups);
        result.vt = VT_DISPATCH;
        result.pdispVal = collection;  // the creation reference moves to the value
        return;
      }
      default: Raise(438);
    }
  }

 private:
  Var m_value;
  LONG m_firstIndex = 0;
  CountedVector<Var> m_groups;
};

// ---- the expression ----

enum : DISPID { kPattern = 1, kIgnoreCase, kGlobal, kMultiline, kTest, kExecute, kReplace };

constexpr AutomationObject::Member kRegExpMembers[] = {
    {u"pattern", kPattern}, {u"ignorecase", kIgnoreCase}, {u"global", kGlobal}, {u"multiline", kMultiline},
    {u"test", kTest},       {u"execute", kExecute},       {u"replace", kReplace}};

class RegExp final : public AutomationObject {
 public:
  explicit RegExp(OwnerRef owner) : AutomationObject(kRegExpMembers), m_owner(std::move(owner)) {}
  ~RegExp() override { Drop(); }

 protected:
  void Call(DISPID id, WORD flags, const CallArgs& args, Var& result) override {
    switch (id) {
      case kPattern:
        if (IsPut(flags)) {
          m_pattern = ToText(args.PutValue());
          Drop();
          return;
        }
        result = Var::Str(m_pattern);
        return;
      case kIgnoreCase: return Flag(m_ignoreCase, flags, args, result, true);
      case kGlobal: return Flag(m_global, flags, args, result, false);
      case kMultiline: return Flag(m_multiline, flags, args, result, true);
      case kTest: {
        args.Expect(1, 1);
        const std::u16string subject = ToText(args[0]);
        bool any = false;
        Each(subject, false, [&](const Found&) { any = true; });
        result = Var::Bool(any);
        return;
      }
      case kExecute: {
        args.Expect(1, 1);
        const std::u16string subject = ToText(args[0]);
        CountedVector<Var> matches;
        Each(subject, m_global, [&](const Found& found) {
          Var match;
          match.vt = VT_DISPATCH;
          match.pdispVal = new Match(subject, found);
          matches.push_back(std::move(match));
        });
        result.vt = VT_DISPATCH;
        result.pdispVal = new Collection(std::move(matches));
        return;
      }
      case kReplace: {
        args.Expect(2, 2);
        result = Var::Str(Replace(ToText(args[0]), ToText(args[1])));
        return;
      }
      default: Raise(438);
    }
  }

 private:
  // Changing how the pattern reads compiles it again at its next use.
  void Flag(bool& flag, WORD flags, const CallArgs& args, Var& result, bool recompile) {
    if (IsPut(flags)) {
      flag = ToBool(args.PutValue());
      if (recompile) Drop();
      return;
    }
    result = Var::Bool(flag);
  }

  void Drop() {
    pcre2_code_free(m_code);
    m_code = nullptr;
    pcre2_code_free(m_codeForInvalid);
    m_codeForInvalid = nullptr;
    pcre2_match_context_free(m_context);
    m_context = nullptr;
  }

  // The pattern for texts of whole characters, checked once per search and not at each match:
  // a match from each place would check the rest of the text again, and a global search over a
  // long text would take the square of its length.
  void Compile() {
    if (m_code) return;
    m_code = CompileWith(0);
    m_context = pcre2_match_context_create(nullptr);
    if (!m_context) {
      Drop();
      Raise(7);
    }
    pcre2_set_match_limit(m_context, kMatchLimit);
    pcre2_set_depth_limit(m_context, kDepthLimit);
    pcre2_set_heap_limit(m_context, kHeapLimitKiB);
  }

  // For a text with half a character (a lone surrogate, which strings may hold): one that looks
  // for matches between such units, made when a text first needs it.
  pcre2_code* CodeForInvalid() {
    if (!m_codeForInvalid) m_codeForInvalid = CompileWith(PCRE2_MATCH_INVALID_UTF);
    return m_codeForInvalid;
  }

  pcre2_code* CompileWith(std::uint32_t more) {
    std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | more;
    if (m_ignoreCase) options |= PCRE2_CASELESS;
    if (m_multiline) options |= PCRE2_MULTILINE;
    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext) Raise(7);
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(Units(m_pattern), m_pattern.size(), options, &code, &offset, compileContext);
    pcre2_compile_context_free(compileContext);
    if (!compiled) Raise(code == PCRE2_ERROR_NOMEMORY ? 7 : PatternError(code));
    return compiled;
  }

  static bool WholeCharacters(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c < 0xD800 || c >= 0xE000) continue;
      if (c >= 0xDC00 || i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) return false;
      ++i;
    }
    return true;
  }

  // Calls `visit` with each match from the start, or with the first only. After an empty match
  // the search goes on one character further, as the language's expressions do.
  template <class Visit>
  void Each(std::u16string_view subject, bool all, Visit&& visit) {
    Compile();
    const bool whole = WholeCharacters(subject);
    pcre2_code* code = whole ? m_code : CodeForInvalid();
    const std::uint32_t checked = whole ? PCRE2_NO_UTF_CHECK : 0;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
    if (!data) Raise(7);
    std::uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    Found found;
    std::size_t offset = 0;
    while (offset <= subject.size()) {
      if (StopAsked()) Raise(28);
      const int rc = pcre2_match(code, Units(subject), subject.size(), offset, checked, data.get(), m_context);
      if (rc == PCRE2_ERROR_NOMATCH) return;
      if (rc == PCRE2_ERROR_NOMEMORY) Raise(7);
      if (rc < 0) Raise(28);  // a limit above: the pattern backtracks without end
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
      found.start = ov[0];
      found.end = ov[1];
      found.groups.assign(groups, {kUnset, kUnset});
      for (std::uint32_t g = 1; g <= groups && g < static_cast<std::uint32_t>(rc); ++g)
        if (ov[2 * g] != PCRE2_UNSET) found.groups[g - 1] = {ov[2 * g], ov[2 * g + 1]};
      visit(found);
      if (!all) return;
      offset = found.end;
      if (found.end == found.start) {
        if (offset < subject.size() && subject[offset] >= 0xD800 && subject[offset] < 0xDC00 &&
            offset + 1 < subject.size() && subject[offset + 1] >= 0xDC00 && subject[offset + 1] < 0xE000)
          ++offset;  // a character of two units is stepped over whole
        ++offset;
      }
    }
  }

  // "$1".."$99" the groups, "$&" the match, "$`" and "$'" the text before and after it, "$$" a
  // dollar; anything else stands for itself.
  std::u16string Replace(const std::u16string& subject, const std::u16string& with) {
    std::u16string out;
    const std::u16string_view whole(subject);
    // Every piece asks the bound before the text grows: "$`" and "$'" copy the subject at each match.
    auto put = [&](std::u16string_view piece) { AppendText(out, piece); };
    std::size_t copied = 0;
    Each(subject, m_global, [&](const Found& found) {
      put(whole.substr(copied, found.start - copied));
      for (std::size_t i = 0; i < with.size(); ++i) {
        const char16_t c = with[i];
        const char16_t next = i + 1 < with.size() ? with[i + 1] : u'\0';
        if (c != u'$' || i + 1 >= with.size()) {
          put(std::u16string_view(&c, 1));
          continue;
        }
        if (next == u'$') {
          put(u"$");
        } else if (next == u'&') {
          put(whole.substr(found.start, found.end - found.start));
        } else if (next == u'`') {
          put(whole.substr(0, found.start));
        } else if (next == u'\'') {
          put(whole.substr(found.end, std::u16string::npos));
        } else if (next >= u'0' && next <= u'9') {
          std::size_t group = next - u'0';
          std::size_t used = 1;
          const char16_t third = i + 2 < with.size() ? with[i + 2] : u'\0';
          if (third >= u'0' && third <= u'9' && group * 10 + (third - u'0') <= found.groups.size()) {
            group = group * 10 + (third - u'0');
            used = 2;
          }
          if (group == 0 || group > found.groups.size()) {
            put(std::u16string_view(&c, 1));
            continue;
          }
          const auto& [start, end] = found.groups[group - 1];
          if (start != kUnset) put(whole.substr(start, end - start));
          i += used;
          continue;
        } else {
          put(std::u16string_view(&c, 1));
          continue;
        }
        ++i;
      }
      copied = found.end;
    });
    put(whole.substr(copied, std::u16string::npos));
    return out;
  }

  bool StopAsked() const { return m_owner && m_owner->interpreter && OwnerTimeIsUp(*m_owner); }

  OwnerRef m_owner;
  std::u16string m_pattern;
  bool m_ignoreCase = false;
  bool m_global = false;
  bool m_multiline = false;
  pcre2_code* m_code = nullptr;
  pcre2_code* m_codeForInvalid = nullptr;
  pcre2_match_context* m_context = nullptr;
};

}  // namespace

IDispatch* NewRegExp(OwnerRef owner) { return new RegExp(std::move(owner)); }

}  // namespace vbs
