#include "dom/DomElement.h"

#include <algorithm>
#include <array>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomProperties.h"
#include "dom/Escape.h"

namespace Wt::dom {

namespace {

template <class List>
auto findProperty(List& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.first == name; });
}

void setEntry(std::vector<DomElement::Property>& list, std::string_view name, std::string value) {
  auto it = findProperty(list, name);
  if (it != list.end())
    it->second = std::move(value);
  else
    list.emplace_back(std::string(name), std::move(value));
}

void removeEntry(std::vector<DomElement::Property>& list, std::string_view name) {
  auto it = findProperty(list, name);
  if (it != list.end()) list.erase(it);
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool contains(const std::vector<DomElement::Listener>& list, const DomElement::Listener& l) {
  return std::find(list.begin(), list.end(), l) != list.end();
}

// Markup in which the HTML parser would find no tag, no character reference, no carriage
// return to fold and no NUL to drop reads as the same text: the page sets such content as
// text, which takes it without parsing.
bool isPlainText(std::string_view markup) {
  return markup.find_first_of(std::string_view("<&\r\0", 4)) == std::string_view::npos;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Attributes the element writes from its own members; a same-named entry in the attribute
// list would make the browser keep whichever comes first.
bool isManagedAttribute(std::string_view name) {
  return name == "id" || name == "class" || name == "style" || name == dom::attributes::ev ||
         name == "data-wt" || name == dom::attributes::kind;
}

bool isValidStyleProperty(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-') return false;
  return true;
}

void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendEscapedAttribute(out, value);
  out += '"';
}

}  // namespace

DomElement::DomElement(std::string tag) : tag_(std::move(tag)) {}

DomElement::DomElement(const DomElement& other)
    : tag_(other.tag_),
      id_(other.id_),
      attributes_(other.attributes_),
      classes_(other.classes_),
      styles_(other.styles_),
      listeners_(other.listeners_),
      content_(other.content_),
      rare_(other.rare_ ? std::make_unique<Rare>(*other.rare_) : nullptr),
      children_(other.children_),
      contentKind_(other.contentKind_),
      slotted_(other.slotted_),
      hidden_(other.hidden_) {}

DomElement& DomElement::operator=(const DomElement& other) {
  if (this != &other) *this = DomElement(other);
  return *this;
}

DomElement::~DomElement() = default;

const DomElement::Rare& DomElement::rare() const {
  static const Rare kNone;
  return rare_ ? *rare_ : kNone;
}

DomElement::Rare& DomElement::rareToSet() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

void DomElement::setAttribute(std::string_view name, std::string value) {
  setEntry(attributes_, name, std::move(value));
}

void DomElement::removeAttribute(std::string_view name) { removeEntry(attributes_, name); }

const std::string* DomElement::attribute(std::string_view name) const {
  auto it = findProperty(attributes_, name);
  return it == attributes_.end() ? nullptr : &it->second;
}

void DomElement::setProperty(std::string_view name, std::string value) {
  setEntry(rareToSet().properties, name, std::move(value));
}

const std::string* DomElement::property(std::string_view name) const {
  const std::vector<Property>& properties = rare().properties;
  auto it = findProperty(properties, name);
  return it == properties.end() ? nullptr : &it->second;
}

void DomElement::addClass(std::string_view names) {
  // A theme's class is often several ("badge bg-secondary"): each is kept as one name, so
  // that the changes between two renderings add and remove single class names.
  constexpr std::string_view kSpace = " \t\n\f\r";
  for (std::size_t at = names.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const std::size_t end = std::min(names.find_first_of(kSpace, at), names.size());
    const std::string_view name = names.substr(at, end - at);
    if (!contains(classes_, name)) classes_.emplace_back(name);
    at = names.find_first_not_of(kSpace, end);
  }
}

void DomElement::setStyle(std::string_view property, std::string value) {
  if (value.empty())
    removeEntry(styles_, property);
  else
    setEntry(styles_, property, std::move(value));
}

const std::string* DomElement::style(std::string_view property) const {
  auto it = findProperty(styles_, property);
  return it == styles_.end() ? nullptr : &it->second;
}

void DomElement::setHidden(bool hidden, std::string animation) {
  hidden_ = hidden;
  if (rare_ || !animation.empty()) rareToSet().animation = std::move(animation);
}

void DomElement::addListener(std::string event, unsigned signalId) {
  listeners_.emplace_back(std::move(event), signalId);
}

void DomElement::setText(std::string text) {
  contentKind_ = ContentKind::Text;
  content_ = std::move(text);
}

void DomElement::setMarkup(std::string markup) {
  contentKind_ = ContentKind::Markup;
  content_ = std::move(markup);
  slotted_ = false;
}

void DomElement::setSlottedMarkup(std::string markup) {
  setMarkup(std::move(markup));
  slotted_ = true;
}

std::string DomElement::slotMarker(std::string_view childId) {
  std::string marker(1, kSlotOpen);
  marker += childId;
  marker += kSlotClose;
  return marker;
}

DomElement& DomElement::addChild(DomElement child) {
  children_.push_back(std::move(child));
  return children_.back();
}

bool DomElement::sameShape(const DomElement& other) const {
  if (tag_ != other.tag_ || children_.size() != other.children_.size()) return false;
  // Content is replaced wholesale by SetText/SetInnerHtml, which would take the children
  // along; an element with both can only change its content by being replaced.
  // So can slotted markup, whose places hold child widgets.
  if ((!children_.empty() || slotted_ || other.slotted_) &&
      (contentKind_ != other.contentKind_ || content_ != other.content_ ||
       slotted_ != other.slotted_))
    return false;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (!children_[i].sameShape(other.children_[i])) return false;
  return true;
}

// --- the HTML writer ---------------------------------------------------------------------

bool isVoidElement(std::string_view tag) noexcept {
  static constexpr std::array<std::string_view, 13> kVoid = {
      "area",  "base", "br",   "col",    "embed", "hr", "img",
      "input", "link", "meta", "source", "track", "wbr"};
  return std::find(kVoid.begin(), kVoid.end(), tag) != kVoid.end();
}

bool isValidAttributeName(std::string_view name) noexcept {
  if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_' || name[0] == ':')) return false;
  for (char c : name)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-' && c != '_' && c != ':' && c != '.')
      return false;
  return true;
}

std::string listenerText(const std::vector<DomElement::Listener>& listeners) {
  std::string out;
  for (const auto& [event, signalId] : listeners) {
    if (!out.empty()) out += ' ';
    out += event;
    out += ':';
    Wt::detail::appendInt(out, signalId);
  }
  return out;
}

std::string styleText(const DomElement& element) {
  std::string out;
  if (element.hidden()) out = "display:none";
  for (const auto& [property, value] : element.styles()) {
    if (!isValidStyleProperty(property) || (element.hidden() && property == "display")) continue;
    if (!out.empty()) out += ';';
    out += property;
    out += ':';
    out += value;
  }
  return out;
}

void writeStartTag(const DomElement& element, std::string& out) {
  out += '<';
  out += element.tag();
  if (!element.id().empty()) {
    appendAttribute(out, "id", element.id());
    // The runtime keeps a reference to each element marked so, under its id: markup
    // content cannot carry the mark (the XHTML filter keeps no data- attribute).
    out += " data-wt";
  }
  if (!element.classes().empty()) {
    std::string classes;
    for (const std::string& c : element.classes()) {
      if (!classes.empty()) classes += ' ';
      classes += c;
    }
    appendAttribute(out, "class", classes);
  }
  const std::string style = styleText(element);
  if (!style.empty()) appendAttribute(out, "style", style);
  for (const auto& [name, value] : element.attributes())
    if (isValidAttributeName(name) && !isManagedAttribute(name)) appendAttribute(out, name, value);
  if (element.tag() == "input")
    for (const auto& [name, value] : element.properties())
      if (!value.empty() && isValidAttributeName(name) && !isManagedAttribute(name) &&
          !element.attribute(name))
        appendAttribute(out, name, value);
  if (!element.kind().empty()) appendAttribute(out, dom::attributes::kind, element.kind());
  if (!element.listeners().empty())
    appendAttribute(out, dom::attributes::ev, listenerText(element.listeners()));
  out += '>';
}

void writeInner(const DomElement& element, std::string& out) {
  if (isVoidElement(element.tag())) return;
  // A <textarea>'s first state is its content; the parser drops a newline right after the
  // start tag, so one that begins the value is written twice.
  if (const std::string* value = element.property(dom::properties::value);
      value && element.tag() == "textarea" && element.contentKind() == ContentKind::None) {
    if (!value->empty() && value->front() == '\n') out += '\n';
    appendEscapedText(out, *value);
  }
  switch (element.contentKind()) {
    case ContentKind::None:
      break;
    case ContentKind::Text:
      appendEscapedText(out, element.content());
      break;
    case ContentKind::Markup:
      if (!element.slotted()) {
        out += element.content();
        break;
      }
      // Without the widget's children (which the renderer puts in their places): no markers.
      for (std::size_t pos = 0; pos < element.content().size();) {
        const std::size_t mark = element.content().find(DomElement::kSlotOpen, pos);
        out.append(element.content(), pos,
                   mark == std::string::npos ? std::string::npos : mark - pos);
        if (mark == std::string::npos) break;
        const std::size_t end = element.content().find(DomElement::kSlotClose, mark);
        pos = end == std::string::npos ? element.content().size() : end + 1;
      }
      break;
  }
  // A <select>'s live selection ("0,2", as the select adapter reads it) is written as the
  // selected attribute of those options, which is how the HTML carries its first state.
  const std::string* selected =
      element.tag() == "select" ? element.property(dom::properties::selected) : nullptr;
  if (!selected) {
    for (const DomElement& child : element.children()) writeHtml(child, out);
    return;
  }
  std::vector<int> chosen;
  for (std::string_view rest = *selected; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    int index = 0;
    if (Wt::detail::parseInt(rest.substr(0, comma), index)) chosen.push_back(index);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  int option = 0;
  for (const DomElement& child : element.children()) {
    if (child.tag() == "option" &&
        std::find(chosen.begin(), chosen.end(), option++) != chosen.end()) {
      DomElement marked = child;
      marked.setAttribute("selected", "selected");
      writeHtml(marked, out);
    } else {
      writeHtml(child, out);
    }
  }
}

void writeEndTag(const DomElement& element, std::string& out) {
  if (isVoidElement(element.tag())) return;
  out += "</";
  out += element.tag();
  out += '>';
}

void writeHtml(const DomElement& element, std::string& out) {
  writeStartTag(element, out);
  writeInner(element, out);
  writeEndTag(element, out);
}

// --- the comparison ----------------------------------------------------------------------

void appendScripts(const DomElement& element, std::vector<DomChange>& out) {
  if (!element.script().empty() && !element.id().empty())
    out.push_back(
        DomChange{DomChange::Kind::RunJavaScript, element.id(), {}, element.script(), -1});
  for (const DomElement& child : element.children()) appendScripts(child, out);
}

void appendDifferences(const DomElement& before, const DomElement& after,
                       std::vector<DomChange>& out) {
  using K = DomChange::Kind;
  const std::string& id = after.id();
  auto add = [&out, &id](K kind, std::string name, std::string value) {
    out.push_back(DomChange{kind, id, std::move(name), std::move(value), -1});
  };

  if (before.id() != after.id())
    out.push_back(DomChange{K::SetAttribute, before.id(), "id", after.id(), -1});

  for (const auto& [name, value] : after.attributes()) {
    const std::string* old = before.attribute(name);
    if (!old || *old != value) add(K::SetAttribute, name, value);
  }
  for (const auto& [name, value] : before.attributes())
    if (!after.attribute(name)) add(K::RemoveAttribute, name, {});

  for (const auto& [name, value] : after.properties()) {
    const std::string* old = before.property(name);
    if (!old || *old != value) add(K::SetProperty, name, value);
  }
  for (const auto& [name, value] : before.properties())
    if (!after.property(name)) add(K::SetProperty, name, {});
  if (before.kind() != after.kind()) add(K::SetAttribute, dom::attributes::kind, after.kind());

  for (const std::string& c : before.classes())
    if (!contains(after.classes(), c)) add(K::RemoveClass, c, {});
  for (const std::string& c : after.classes())
    if (!contains(before.classes(), c)) add(K::AddClass, c, {});

  for (const auto& [property, value] : after.styles()) {
    const std::string* old = before.style(property);
    if (!old || *old != value) add(K::SetStyle, property, value);
  }
  for (const auto& [property, value] : before.styles())
    if (!after.style(property)) add(K::SetStyle, property, {});

  if (before.hidden() != after.hidden())
    add(after.hidden() ? K::Hide : K::Show, {}, after.animation());

  for (const auto& l : before.listeners())
    if (!contains(after.listeners(), l))
      add(K::RemoveListener, l.first, Wt::detail::formatInt(l.second));
  for (const auto& l : after.listeners())
    if (!contains(before.listeners(), l))
      add(K::AddListener, l.first, Wt::detail::formatInt(l.second));

  if (before.contentKind() != after.contentKind() || before.content() != after.content())
    add(after.contentKind() == ContentKind::Markup && !isPlainText(after.content())
            ? K::SetInnerHtml
            : K::SetText,
        {}, after.content());

  for (std::size_t i = 0; i < after.children().size(); ++i)
    appendDifferences(before.children()[i], after.children()[i], out);

  // After the rest: the script may read what the changes above set.
  if (!after.script().empty() && after.script() != before.script() && !id.empty())
    add(K::RunJavaScript, {}, after.script());
}

}  // namespace Wt::dom
