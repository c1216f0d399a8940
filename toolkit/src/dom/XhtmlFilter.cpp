// The XHTML filter: pugixml parses the fragment, only passive markup is copied into a fresh
// document, and that document is written back.
//
//   1. named entities of XHTML 1.0
//   2. preparing the text for pugixml: character checks, references
//   3. allow-lists: elements, attributes, URLs, style
//   4. the copy, and removeScript()
//   5. the same rules for an attribute on its own: decodeReferences(), keepsBoundAttribute()
#include "dom/XhtmlFilter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/detail/utf8.h"

namespace Wt::dom {

namespace {

// --- 1. named entities of XHTML 1.0 ------------------------------------------------------

// U+00A0 to U+00FF, in order.
constexpr std::array<std::string_view, 96> kLatin1Entities = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

struct NamedEntity {
  std::string_view name;
  char32_t codePoint;
};

// The special and symbol sets, less the five that XML itself defines.
constexpr NamedEntity kOtherEntities[] = {
    {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},  {"Yuml", 376},
    {"fnof", 402},    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},
    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},    {"Eta", 919},
    {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},  {"Mu", 924},
    {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},      {"Rho", 929},
    {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},
    {"Psi", 936},     {"Omega", 937},    {"alpha", 945},    {"beta", 946},    {"gamma", 947},
    {"delta", 948},   {"epsilon", 949},  {"zeta", 950},     {"eta", 951},     {"theta", 952},
    {"iota", 953},    {"kappa", 954},    {"lambda", 955},   {"mu", 956},      {"nu", 957},
    {"xi", 958},      {"omicron", 959},  {"pi", 960},       {"rho", 961},     {"sigmaf", 962},
    {"sigma", 963},   {"tau", 964},      {"upsilon", 965},  {"phi", 966},     {"chi", 967},
    {"psi", 968},     {"omega", 969},    {"thetasym", 977}, {"upsih", 978},   {"piv", 982},
    {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},
    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},
    {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240},
    {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472}, {"real", 8476},
    {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},   {"rarr", 8594},
    {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},
    {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704}, {"part", 8706},
    {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},
    {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},  {"lowast", 8727},
    {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},    {"and", 8743},
    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},    {"there4", 8756},
    {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},
    {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},    {"nsub", 8836},
    {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},
    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},
    {"hearts", 9829}, {"diams", 9830},
};

std::optional<char32_t> namedEntity(std::string_view name) {
  static const auto* const table = [] {
    auto* map = new std::unordered_map<std::string_view, char32_t>;
    for (std::size_t i = 0; i < kLatin1Entities.size(); ++i)
      map->emplace(kLatin1Entities[i], static_cast<char32_t>(0xA0 + i));
    for (const auto& e : kOtherEntities) map->emplace(e.name, e.codePoint);
    return map;
  }();
  const auto it = table->find(name);
  if (it == table->end()) return std::nullopt;
  return it->second;
}

// --- 2. preparing the text for pugixml ---------------------------------------------------

// pugixml accepts much that XML forbids; what would change the result is refused here:
// control characters and NUL (pugixml stops at a NUL), U+FFFE/U+FFFF, ill-formed UTF-8.
bool hasOnlyXmlCharacters(std::string_view text) {
  if (!detail::isValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    if (c == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
      return false;
  }
  return true;
}

bool isXmlCharacter(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }

std::optional<std::uint32_t> parseCharacterReference(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    int digit;
    if (isAsciiDigit(c))
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    if (value > 0x10FFFF) return std::nullopt;
  }
  return value;
}

// Rewrites the reference that starts at text[pos] ('&') into a form pugixml decodes exactly:
// named entities and most character references become the character itself; characters that
// matter to XML stay references. Returns false for a reference XML would refuse.
bool rewriteReference(std::string_view text, std::size_t& pos, std::string& out) {
  std::size_t end = pos + 1;
  if (end < text.size() && text[end] == '#') ++end;
  while (end < text.size() && isAsciiAlnum(text[end])) ++end;
  if (end == pos + 1 || end >= text.size() || text[end] != ';') {
    out += "&amp;";  // a bare ampersand, not a reference
    ++pos;
    return true;
  }
  const std::string_view body = text.substr(pos + 1, end - pos - 1);
  pos = end + 1;

  if (body[0] == '#') {
    const auto c = parseCharacterReference(body.substr(1));
    if (!c || !isXmlCharacter(*c)) return false;
    // Tab, CR and LF stay references so that pugixml does not turn them into spaces inside an
    // attribute value; the markup characters stay references so they stay text.
    switch (*c) {
      case '\t':
        out += "&#9;";
        return true;
      case '\n':
        out += "&#10;";
        return true;
      case '\r':
        out += "&#13;";
        return true;
      case '<':
        out += "&lt;";
        return true;
      case '>':
        out += "&gt;";
        return true;
      case '&':
        out += "&amp;";
        return true;
      case '"':
        out += "&quot;";
        return true;
      case '\'':
        out += "&apos;";
        return true;
      default:
        return detail::appendUtf8(out, static_cast<char32_t>(*c));
    }
  }
  if (!isAsciiAlpha(body[0])) return false;
  if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") {
    out.append("&").append(body).append(";");
    return true;
  }
  const auto c = namedEntity(body);
  return c && detail::appendUtf8(out, *c);
}

// Copies the fragment to out with its references rewritten. Comments, CDATA sections and
// processing instructions are copied as they are (no references there); a '<' inside an
// attribute value is refused, as XML does.
bool prepare(std::string_view text, std::string& out) {
  if (!hasOnlyXmlCharacters(text)) return false;

  enum class State { Text, Tag, Value } state = State::Text;
  char quote = 0;
  std::size_t i = 0;
  const auto copyThrough = [&](std::string_view terminator) {
    const std::size_t close = text.find(terminator, i);
    const std::size_t stop = close == text.npos ? text.size() : close + terminator.size();
    out.append(text.substr(i, stop - i));
    i = stop;
  };

  while (i < text.size()) {
    const char c = text[i];
    switch (state) {
      case State::Text:
        if (c == '&') {
          if (!rewriteReference(text, i, out)) return false;
          continue;
        }
        if (c == '<') {
          const std::string_view rest = text.substr(i);
          if (rest.starts_with("<!--")) {
            copyThrough("-->");
            continue;
          }
          if (rest.starts_with("<![CDATA[")) {
            copyThrough("]]>");
            continue;
          }
          if (rest.starts_with("<?")) {
            copyThrough("?>");
            continue;
          }
          state = State::Tag;
        }
        break;
      case State::Tag:
        if (c == '"' || c == '\'') {
          quote = c;
          state = State::Value;
        } else if (c == '>') {
          state = State::Text;
        }
        break;
      case State::Value:
        if (c == quote) {
          state = State::Tag;
        } else if (c == '<') {
          return false;
        } else if (c == '&') {
          if (!rewriteReference(text, i, out)) return false;
          continue;
        }
        break;
    }
    out += c;
    ++i;
  }
  return true;
}

// --- 3. allow-lists -------------------------------------------------------------------------

enum class ElementRule {
  Keep,       ///< kept, with its filtered content
  KeepEmpty,  ///< kept, a void element: its content goes
  Unwrap,     ///< goes, its filtered content stays
  Drop,       ///< goes with all it contains
};

ElementRule elementRule(std::string_view name) {
  static const auto* const rules = [] {
    auto* map = new std::unordered_map<std::string_view, ElementRule>;
    for (const std::string_view keep : {
             "h1",      "h2",         "h3",      "h4",     "h5",    "h6",     "p",
             "div",     "span",       "a",       "b",      "i",     "u",      "em",
             "strong",  "ul",         "ol",      "li",     "dl",    "dt",     "dd",
             "table",   "thead",      "tbody",   "tfoot",  "tr",    "th",     "td",
             "caption", "colgroup",   "pre",     "code",   "kbd",   "samp",   "var",
             "tt",      "blockquote", "sub",     "sup",    "small", "big",    "font",
             "center",  "abbr",       "acronym", "cite",   "dfn",   "q",      "s",
             "strike",  "del",        "ins",     "mark",   "label", "figure", "figcaption",
             "section", "article",    "header",  "footer", "nav",   "aside",  "main",
             "details", "summary",    "address", "bdo",
         })
      map->emplace(keep, ElementRule::Keep);
    for (const std::string_view keepEmpty : {"br", "hr", "img", "col", "wbr"})
      map->emplace(keepEmpty, ElementRule::KeepEmpty);
    for (const std::string_view drop : {
             "script",    "style",   "iframe",   "frame",    "frameset", "noframes",
             "object",    "embed",   "applet",   "param",    "svg",      "math",
             "noscript",  "noembed", "template", "textarea", "title",    "xmp",
             "plaintext", "select",  "head",     "base",     "link",     "meta",
         })
      map->emplace(drop, ElementRule::Drop);
    return map;
  }();
  if (name.find(':') != name.npos) return ElementRule::Drop;
  const auto it = rules->find(name);
  return it == rules->end() ? ElementRule::Unwrap : it->second;
}

bool isAllowedAttribute(std::string_view name) {
  static const auto* const names = [] {
    auto* set = new std::unordered_set<std::string_view>;
    for (const std::string_view allowed : {
             "class",   "id",     "title",   "style",   "href",       "src",         "alt",
             "width",   "height", "align",   "valign",  "colspan",    "rowspan",     "target",
             "rel",     "lang",   "dir",     "name",    "border",     "cellpadding", "cellspacing",
             "color",   "size",   "face",    "cite",    "background", "bgcolor",     "span",
             "start",   "type",   "summary", "headers", "scope",      "abbr",        "datetime",
             "nowrap",  "hspace", "vspace",  "open",    "reversed",   "value",       "clear",
             "noshade",
         })
      set->insert(allowed);
    return set;
  }();
  return names->contains(name);
}

bool isUrlAttribute(std::string_view name) {
  return name == "href" || name == "src" || name == "background" || name == "cite";
}

char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = toLowerAscii(c);
  return lower;
}

// Lower-cased, without the whitespace and control characters a browser would skip or that
// could split a keyword.
std::string squeeze(std::string_view text) {
  std::string squeezed;
  squeezed.reserve(text.size());
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F) squeezed += toLowerAscii(c);
  }
  return squeezed;
}

bool mentionsScriptScheme(std::string_view squeezed) {
  for (const std::string_view scheme : {"javascript:", "vbscript:", "livescript:"}) {
    if (squeezed.find(scheme) != squeezed.npos) return true;
  }
  return false;
}

// A URL with a scheme must have exactly one of the allowed ones: anything inside the scheme
// that a browser would skip (tabs, newlines, controls) is refused rather than skipped.
bool isSafeUrl(std::string_view url) {
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
  const std::size_t end = url.find_first_of(":/?#");
  if (end == url.npos || url[end] != ':') return true;  // relative, or a fragment
  const std::string scheme = lowerAscii(url.substr(0, end));
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool isSafeStyle(std::string_view style) {
  const std::string css = squeeze(style);
  // Escapes and comments can spell or split any keyword below.
  if (css.find('\\') != css.npos || css.find("/*") != css.npos) return false;
  for (const std::string_view active : {"expression(", "behavior", "behaviour", "-moz-binding",
                                        "@import", "javascript:", "vbscript:"}) {
    if (css.find(active) != css.npos) return false;
  }
  for (std::size_t at = css.find("url("); at != css.npos; at = css.find("url(", at + 4)) {
    const std::size_t close = css.find(')', at + 4);
    std::string_view url =
        std::string_view(css).substr(at + 4, close == css.npos ? css.npos : close - at - 4);
    if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') && url.back() == url.front())
      url = url.substr(1, url.size() - 2);
    if (!isSafeUrl(url)) return false;
  }
  return true;
}

// Whether an id or name could be one the toolkit gives an element: "o" and an object number
// in base 36, maybe with a suffix after '_' for an element inside a widget ("o1f_in"), or
// one of the page's own ("wt-boot"). Markup must not claim one: application scripts find
// widgets by id (jsRef()), and a second element of that id would take the widget's place.
bool couldBeToolkitId(std::string_view value) {
  if (value.empty()) return true;
  if (value.size() >= 2 && toLowerAscii(value[0]) == 'w' && toLowerAscii(value[1]) == 't')
    return true;
  if (value[0] != 'o') return false;
  const std::size_t end = std::min(value.find('_'), value.size());
  if (end == 1) return false;
  for (std::size_t i = 1; i < end; ++i) {
    const char c = value[i];
    if (!isAsciiDigit(c) && !(c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

bool isSafeAttributeValue(std::string_view element, std::string_view name, std::string_view value) {
  if (mentionsScriptScheme(squeeze(value))) return false;  // whatever the attribute
  if (name == "id" || name == "name") {
    // A name on an img (or form, embed, object) becomes a property of document and can
    // shadow its methods; on an anchor it is the old fragment target, and nothing else.
    if (name == "name" && element != "a") return false;
    return !couldBeToolkitId(value);
  }
  if (isUrlAttribute(name)) return isSafeUrl(value);
  if (name == "style") return isSafeStyle(value);
  return true;
}

// --- 4. the copy, and removeScript() ----------------------------------------------------------

constexpr std::string_view kRoot = "korvel-fragment";

void copyAttributes(std::string_view element, pugi::xml_node from, pugi::xml_node to) {
  std::vector<std::string> seen;
  for (const pugi::xml_attribute attribute : from.attributes()) {
    const std::string name = lowerAscii(attribute.name());
    if (!isAllowedAttribute(name) || !isSafeAttributeValue(element, name, attribute.value()))
      continue;
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      continue;  // a duplicate: a browser reads only the first
    to.append_attribute(name.c_str()).set_value(attribute.value());
    seen.push_back(name);
  }
}

// Copies the passive content of from's children into to. Iterative: nesting depth is the
// input's to choose.
void copyPassive(pugi::xml_node from, pugi::xml_node to) {
  struct Frame {
    pugi::xml_node next;  // next child of the source element to look at
    pugi::xml_node into;  // where its passive content goes
    bool closes;          // whether into is an element of its own (not an unwrapped parent)
  };
  std::vector<Frame> stack{{from.first_child(), to, false}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.next) {
      // An explicit end tag for an empty element: an HTML parser reads <div/> as an open <div>.
      if (frame.closes && !frame.into.first_child()) frame.into.append_child(pugi::node_pcdata);
      stack.pop_back();
      continue;
    }
    const pugi::xml_node node = frame.next;
    frame.next = node.next_sibling();
    pugi::xml_node into = frame.into;

    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      into.append_child(pugi::node_pcdata).set_value(node.value());
      continue;
    }
    if (node.type() != pugi::node_element) continue;

    const std::string name = lowerAscii(node.name());
    switch (elementRule(name)) {
      case ElementRule::Keep: {
        pugi::xml_node element = into.append_child(name.c_str());
        copyAttributes(name, node, element);
        stack.push_back({node.first_child(), element, true});  // frame is invalid from here
        break;
      }
      case ElementRule::KeepEmpty:
        copyAttributes(name, node, into.append_child(name.c_str()));
        break;
      case ElementRule::Unwrap:
        stack.push_back({node.first_child(), into, false});
        break;
      case ElementRule::Drop:
        break;
    }
  }
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::string decodeReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t amp = text.find('&'); amp != text.npos; amp = text.find('&', pos)) {
    out.append(text.substr(pos, amp - pos));
    std::size_t end = amp + 1;
    if (end < text.size() && text[end] == '#') ++end;
    while (end < text.size() && isAsciiAlnum(text[end])) ++end;
    pos = amp + 1;
    if (end == amp + 1 || end >= text.size() || text[end] != ';') {
      out += '&';
      continue;
    }
    const std::string_view body = text.substr(amp + 1, end - amp - 1);
    std::optional<char32_t> c;
    if (body == "amp")
      c = '&';
    else if (body == "lt")
      c = '<';
    else if (body == "gt")
      c = '>';
    else if (body == "quot")
      c = '"';
    else if (body == "apos")
      c = '\'';
    else if (body[0] == '#') {
      if (const auto n = parseCharacterReference(body.substr(1)); n && isXmlCharacter(*n))
        c = static_cast<char32_t>(*n);
    } else {
      c = namedEntity(body);
    }
    if (!c || !detail::appendUtf8(out, *c)) {
      out += '&';
      continue;
    }
    pos = end + 1;
  }
  out.append(text.substr(pos));
  return out;
}

bool keepsBoundAttribute(std::string_view element, std::string_view name, std::string_view value) {
  const std::string tag = lowerAscii(element), attribute = lowerAscii(name);
  // Script, whatever the element: handlers, a document in an attribute, script URLs.
  if (attribute.starts_with("on") || attribute == "srcdoc") return false;
  if (!isSafeAttributeValue(tag, attribute, value)) return false;
  // A URL the value chose, on an element the filter would not keep (a script's or a frame's
  // source, a form's action): the page would load or send to wherever the value says.
  constexpr std::array<std::string_view, 9> kMoreUrls = {"action", "formaction", "data",
                                                         "poster", "srcset",     "xlink:href",
                                                         "ping",   "codebase",   "manifest"};
  if (isUrlAttribute(attribute) ||
      std::find(kMoreUrls.begin(), kMoreUrls.end(), attribute) != kMoreUrls.end()) {
    const ElementRule rule = elementRule(tag);
    return (rule == ElementRule::Keep || rule == ElementRule::KeepEmpty) && isSafeUrl(value);
  }
  return true;
}

bool removeScript(std::string& xhtml) {
  // Printable ASCII, tabs and line feeds without '<', '>' or '&' (a label's or a counter's
  // text) come out of the parse as they went in: no need to parse them. It was most of the
  // work of a click whose slot sets a text.
  const auto plain = [](char c) {
    return (c >= ' ' && c <= '~' && c != '<' && c != '>' && c != '&') || c == '\t' || c == '\n';
  };
  if (std::all_of(xhtml.begin(), xhtml.end(), plain)) return true;

  std::string prepared;
  prepared.reserve(xhtml.size() + 2 * kRoot.size() + 5);
  prepared.append("<").append(kRoot).append(">");
  if (!prepare(xhtml, prepared)) return false;
  prepared.append("</").append(kRoot).append(">");

  // No parse_eol: the text keeps its line ends. Whitespace-only text is content too.
  constexpr unsigned options =
      pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_cdata | pugi::parse_ws_pcdata;
  pugi::xml_document source;
  if (!source.load_buffer(prepared.data(), prepared.size(), options, pugi::encoding_utf8))
    return false;
  // pugixml allows several top-level elements; more than our root means the input closed it.
  const pugi::xml_node root = source.first_child();
  if (root.type() != pugi::node_element || root.next_sibling() || kRoot != root.name())
    return false;

  pugi::xml_document filtered;
  copyPassive(root, filtered);
  StringWriter writer;
  filtered.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  xhtml = std::move(writer.text);
  return true;
}

}  // namespace Wt::dom
