#include "xmlsource.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xmllinewriter.h"
#include "xmlinternal.h"

namespace orvex::xmlsource {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A start tag as it stands in the text: where each attribute's blanks, name and end lie, and
// where the blanks and "/>" or ">" that close the tag begin.
struct StartTag {
  struct Attribute {
    std::size_t lead, name, end;
  };
  std::vector<Attribute> attributes;
  std::size_t tail = 0;
  std::size_t end = 0;  // past the '>'
  bool empty = false;   // closed by "/>"
};

// The tag whose name starts at `at`; false when the text breaks off inside it.
bool ScanStartTag(std::string_view text, std::size_t at, std::size_t nameLength, StartTag& tag) {
  std::size_t i = at + nameLength;
  for (;;) {
    const std::size_t lead = i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>' || text[i] == '/') {
      tag.tail = lead;
      tag.empty = text[i] == '/';
      i = text.find('>', i);
      if (i == npos) return false;
      tag.end = i + 1;
      return true;
    }
    const std::size_t name = i;
    i = text.find('=', i);
    if (i == npos) return false;
    for (++i; i < text.size() && IsBlank(text[i]);) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    i = text.find(text[i], i + 1);
    if (i == npos) return false;
    tag.attributes.push_back({lead, name, ++i});
  }
}

bool IsText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

bool HoldsText(pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (IsText(c)) return true;
  return false;
}

// The children that are written: the holder of detached nodes is not one.
std::vector<pugi::xml_node> Children(pugi::xml_node n) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!IsDetachedHolder(c)) out.push_back(c);
  return out;
}

bool SameOwn(pugi::xml_node a, pugi::xml_node b) {
  if (a.type() != b.type() || std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0) return false;
  pugi::xml_attribute y = b.first_attribute();
  for (pugi::xml_attribute x = a.first_attribute(); x; x = x.next_attribute(), y = y.next_attribute())
    if (!y || std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0) return false;
  return !y;
}

class SourceWriter {
 public:
  SourceWriter(const std::string& source, unsigned flags) : m_text(source) {
    m_ok = m_source.load_buffer(source.data(), source.size(), flags, pugi::encoding_utf8) && MapDocument();
    if (m_ok) ObserveManner();
  }

  bool Write(pugi::xml_node document, std::string& out) {
    if (!m_ok) return false;
    m_out = &out;
    out.clear();
    out.reserve(m_text.size() + m_text.size() / 8);
    WriteChildren(document, m_source, "");
    return true;
  }

 private:
  // Where a node of the source lies in its text; for an element also the end of its start tag
  // and the start of its end tag.
  struct Span {
    std::size_t start = 0, end = 0, tagEnd = 0, closeStart = 0;
    bool empty = false;
  };

  bool MapDocument() {
    std::size_t last = 0;
    if (!MapChildren(m_source, 0, last)) return false;
    m_spans[m_source.internal_object()] = Span{0, m_text.size(), 0, m_text.size(), false};
    return true;
  }

  bool MapChildren(pugi::xml_node parent, std::size_t from, std::size_t& last) {
    last = from;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
      Span span;
      if (!MapNode(c, span) || span.start < last) return false;
      last = span.end;
    }
    return true;
  }

  bool MapNode(pugi::xml_node n, Span& span) {
    const std::ptrdiff_t offset = n.offset_debug();
    if (offset < 0) return false;
    const auto at = static_cast<std::size_t>(offset);
    const std::string_view t = m_text;
    const auto between = [&](std::size_t open, const char* close) {
      if (at < open) return false;
      span.start = at - open;
      const std::size_t found = t.find(close, at);
      span.end = found == npos ? npos : found + std::strlen(close);
      return found != npos;
    };
    bool ok = false;
    switch (n.type()) {
      case pugi::node_element: ok = at > 0 && MapElement(n, at, span); break;
      case pugi::node_pcdata:
        span.start = at;
        span.end = t.find('<', at);
        ok = span.end != npos;
        break;
      case pugi::node_cdata: ok = between(9, "]]>"); break;
      case pugi::node_comment: ok = between(4, "-->"); break;
      case pugi::node_pi:
      case pugi::node_declaration: ok = between(2, "?>"); break;
      default: break;
    }
    if (!ok) return false;
    m_spans[n.internal_object()] = span;
    m_byOffset[offset] = n;
    return true;
  }

  bool MapElement(pugi::xml_node n, std::size_t at, Span& span) {
    StartTag tag;
    if (!ScanStartTag(m_text, at, std::strlen(n.name()), tag)) return false;
    span.start = at - 1;
    span.tagEnd = tag.end;
    span.empty = tag.empty;
    if (tag.empty) {
      span.closeStart = span.end = tag.end;
      return true;
    }
    std::size_t last = 0;
    if (!MapChildren(n, tag.end, last)) return false;
    span.closeStart = m_text.find("</", last);
    if (span.closeStart == npos) return false;
    span.end = m_text.find('>', span.closeStart);
    if (span.end == npos) return false;
    ++span.end;
    return true;
  }

  const Span& SpanOf(pugi::xml_node source) { return m_spans[source.internal_object()]; }

  // The text's line end, its indentation step (from the first element that starts a line one or
  // two levels down) and the way it ends an empty element.
  void ObserveManner() {
    const std::size_t lf = m_text.find('\n');
    if (lf != npos) m_lineEnd = lf > 0 && m_text[lf - 1] == '\r' ? "\r\n" : "\n";
    bool stepFound = false, emptyFound = false;
    int depth = 0;
    for (pugi::xml_node n = m_source.first_child(); n && !(stepFound && emptyFound); n = NextInTree(n, m_source, depth)) {
      if (n.type() != pugi::node_element) continue;
      const Span& span = SpanOf(n);
      if (!stepFound && (depth == 1 || depth == 2)) {
        const std::string indent = IndentBefore(span.start);
        const std::size_t half = indent.size() / 2;
        if (depth == 1 && !indent.empty()) {
          m_step = indent;
          stepFound = true;
        } else if (depth == 2 && half > 0 && indent.size() % 2 == 0 && indent.compare(0, half, indent, half, half) == 0) {
          m_step = indent.substr(0, half);
          stepFound = true;
        }
      }
      if (!emptyFound && span.empty) {
        StartTag tag;
        ScanStartTag(m_text, span.start + 1, std::strlen(n.name()), tag);
        const std::string tail = m_text.substr(tag.tail, tag.end - tag.tail);
        if (tail.find('\n') == std::string::npos) m_emptyEnd = tail;
        emptyFound = true;
      }
    }
  }

  // The blanks a node that starts at `at` has before it on its line, when it starts the line.
  std::string IndentBefore(std::size_t at) const {
    std::size_t begin = at;
    while (begin > 0 && (m_text[begin - 1] == ' ' || m_text[begin - 1] == '\t')) --begin;
    if (begin > 0 && m_text[begin - 1] != '\n') return std::string();
    return m_text.substr(begin, at - begin);
  }

  // The node of the source a node of the document stands for: the code has not renamed it nor
  // given it a new value, so its name or value still lies where it was parsed.
  pugi::xml_node SourceOf(pugi::xml_node n) const {
    if (n.type() == pugi::node_document) return m_source;
    const std::ptrdiff_t offset = n.offset_debug();
    const auto found = offset < 0 ? m_byOffset.end() : m_byOffset.find(offset);
    return found != m_byOffset.end() && found->second.type() == n.type() ? found->second : pugi::xml_node();
  }

  // The node and everything below it are as in the source, in the same order.
  bool Unchanged(pugi::xml_node n) {
    const auto known = m_unchanged.find(n.internal_object());
    if (known != m_unchanged.end()) return known->second;
    const pugi::xml_node source = SourceOf(n);
    bool same = source && SameOwn(n, source);
    pugi::xml_node next = source ? source.first_child() : pugi::xml_node();
    for (pugi::xml_node c : same ? Children(n) : std::vector<pugi::xml_node>()) {
      same = next && SourceOf(c) == next && Unchanged(c);
      if (!same) break;
      next = next.next_sibling();
    }
    same = same && !next;
    m_unchanged[n.internal_object()] = same;
    return same;
  }

  void Copy(std::size_t from, std::size_t to) { m_out->append(m_text, from, to - from); }

  // New text, its line ends as the source's.
  void Put(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) m_out->append(m_lineEnd);
      else m_out->push_back(text[i]);
    }
  }

  // The blanks the line being written starts with, when nothing else is on it yet.
  std::string CurrentIndent() const {
    const std::size_t lf = m_out->rfind('\n');
    const std::string_view line = std::string_view(*m_out).substr(lf == npos ? 0 : lf + 1);
    return line.find_first_not_of(" \t") == npos ? std::string(line) : std::string();
  }

  void WriteNode(pugi::xml_node n) {
    const pugi::xml_node source = SourceOf(n);
    if (source && Unchanged(n)) {
      const Span& span = SpanOf(source);
      Copy(span.start, span.end);
      return;
    }
    switch (n.type()) {
      case pugi::node_element: WriteElement(n, source); break;
      case pugi::node_pcdata: Put(XmlEscapeText(n.value()).str()); break;
      case pugi::node_cdata: Put(XmlCDataSection(n.value()).str()); break;
      case pugi::node_comment: Put(std::string("<!--") + n.value() + "-->"); break;
      case pugi::node_pi: Put(std::string("<?") + n.name() + (*n.value() ? " " : "") + n.value() + "?>"); break;
      case pugi::node_declaration: {
        std::string text = std::string("<?") + n.name();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
          text += std::string(" ") + a.name() + "=\"" + XmlEscapeAttribute(a.value()).str() + "\"";
        Put(text + "?>");
        break;
      }
      default: break;
    }
  }

  void WriteElement(pugi::xml_node n, pugi::xml_node source) {
    const std::string indent = CurrentIndent();
    const bool content = !Children(n).empty();
    if (source) WriteStartTag(n, source, content);
    else WriteNewStartTag(n, content);
    const Span* span = source ? &SpanOf(source) : nullptr;
    if (!content) {
      if (!span || span->empty) return;
      if (!source.first_child()) Copy(span->tagEnd, span->closeStart);
      Copy(span->closeStart, span->end);
      return;
    }
    WriteChildren(n, source, indent);
    if (span && !span->empty) Copy(span->closeStart, span->end);
    else Put(std::string("</") + n.name() + ">");
  }

  // The start tag with the source's bytes for each attribute that kept its value, the source's
  // quote for one that changed, and the blanks of the last attribute before one that is new.
  void WriteStartTag(pugi::xml_node n, pugi::xml_node source, bool content) {
    const Span& span = SpanOf(source);
    StartTag tag;
    ScanStartTag(m_text, span.start + 1, std::strlen(source.name()), tag);
    std::vector<pugi::xml_attribute> was;
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute()) was.push_back(a);
    // (A tag read otherwise than the parser read it is written anew; its end tag stays.)
    if (was.size() != tag.attributes.size()) return WriteNewStartTag(n, content || !tag.empty);
    Copy(span.start, span.start + 1 + std::strlen(source.name()));
    const std::string lead =
        tag.attributes.empty() ? " " : m_text.substr(tag.attributes.back().lead, tag.attributes.back().name - tag.attributes.back().lead);
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      std::size_t i = 0;
      while (i < was.size() && std::strcmp(was[i].name(), a.name()) != 0) ++i;
      const std::string value = XmlEscapeAttribute(a.value()).str();
      if (i == was.size()) {
        Put(lead + a.name() + "=\"" + value + "\"");
        continue;
      }
      const StartTag::Attribute& at = tag.attributes[i];
      if (std::strcmp(was[i].value(), a.value()) == 0) {
        Copy(at.lead, at.end);
        continue;
      }
      const char quote = m_text[at.end - 1];
      Copy(at.lead, at.name);
      Put(std::string(a.name()) + "=" + quote + value + quote);
    }
    if (tag.empty && content) m_out->push_back('>');
    else Copy(tag.tail, tag.end);
  }

  void WriteNewStartTag(pugi::xml_node n, bool content) {
    std::string text = std::string("<") + n.name();
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      text += std::string(" ") + a.name() + "=\"" + XmlEscapeAttribute(a.value()).str() + "\"";
    Put(text + (content ? ">" : m_emptyEnd));
  }

  // After a child of the source come the blanks that followed it there (so a child taken out
  // takes its own line with it); after one that is new or moved, and before the first child of
  // an element that had none, the line start its siblings have (nothing among text).
  void WriteChildren(pugi::xml_node n, pugi::xml_node source, const std::string& indent) {
    const bool mixed = HoldsText(n) || (source && HoldsText(source));
    const std::string step = mixed ? std::string() : ChildStep(source, indent, n.type() == pugi::node_document);
    pugi::xml_node expected = source ? source.first_child() : pugi::xml_node();
    std::size_t from = source ? SpanOf(source).tagEnd : 0;
    for (pugi::xml_node c : Children(n)) {
      const pugi::xml_node was = SourceOf(c);
      if (expected) Copy(from, SpanOf(expected).start);
      else Put(step);
      WriteNode(c);
      expected = was && was.parent() == source ? was.next_sibling() : pugi::xml_node();
      if (expected) from = SpanOf(was).end;
    }
    if (source && source.first_child()) {
      Copy(SpanOf(source.last_child()).end, SpanOf(source).closeStart);
    } else if (const Span* span = source ? &SpanOf(source) : nullptr;
               span && !span->empty && m_text.find('\n', span->tagEnd) < span->closeStart) {
      Copy(span->tagEnd, span->closeStart);  // the blanks an element without children held
    } else if (!mixed) {
      Put(m_lineEnd + indent);
    }
  }

  std::string ChildStep(pugi::xml_node source, const std::string& indent, bool top) const {
    const pugi::xml_node first = source ? source.first_child() : pugi::xml_node();
    if (!first) return m_lineEnd + indent + (top ? "" : m_step);
    const pugi::xml_node second = first.next_sibling();
    const auto spanOf = [&](pugi::xml_node s) -> const Span& { return m_spans.find(s.internal_object())->second; };
    const std::size_t from = second ? spanOf(first).end : spanOf(source).tagEnd;
    const std::size_t to = second ? spanOf(second).start : spanOf(first).start;
    const std::string gap = m_text.substr(from, to - from);
    const std::size_t lf = gap.rfind('\n');
    if (lf != std::string::npos) return m_lineEnd + gap.substr(lf + 1);
    return top && gap.empty() ? m_lineEnd : gap;
  }

  const std::string& m_text;
  pugi::xml_document m_source;
  bool m_ok = false;
  std::unordered_map<pugi::xml_node_struct*, Span> m_spans;
  std::unordered_map<std::ptrdiff_t, pugi::xml_node> m_byOffset;
  std::unordered_map<pugi::xml_node_struct*, bool> m_unchanged;
  std::string m_lineEnd = "\r\n";
  std::string m_step = "\t";
  std::string m_emptyEnd = " />";
  std::string* m_out = nullptr;
};

}  // namespace

bool Write(pugi::xml_node document, const std::string& source, unsigned flags, std::string& out) {
  return SourceWriter(source, flags).Write(document, out);
}

}  // namespace orvex::xmlsource
