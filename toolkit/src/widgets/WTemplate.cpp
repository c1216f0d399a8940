#include <Wt/WException.h>
#include <Wt/WTemplate.h>

#include <sstream>
#include <utility>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "dom/Escape.h"
#include "dom/XhtmlFilter.h"
#include "widgets/detail/Adoption.h"
#include "widgets/detail/TemplateWriter.h"
#include "widgets/detail/Text.h"

namespace Wt {

namespace {

// Private-use characters stand in for the ${...} places while template text is filtered:
// the filter keeps text, so they come back where they were, and markup cannot fake them
// (they are taken out of the text first).
constexpr std::string_view kStandInOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kStandInClose = "\xEE\x80\x81";  // U+E001

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Returns the position of the '}' that closes the place starting at open ("${"), skipping
// quoted argument values; npos when there is none.
std::size_t placeEnd(std::string_view text, std::size_t open) {
  char quote = 0;
  for (std::size_t i = open + 2; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '}') {
      return i;
    }
  }
  return std::string_view::npos;
}

// A place in template text, [begin, end): "$${" (a literal ${) or "${...}".
struct Place {
  std::size_t begin = std::string_view::npos, end = std::string_view::npos;
};

// The first place at or after pos, read as substitute() reads them: a "${" that nothing
// closes, and what follows it, is text.
Place nextPlace(std::string_view text, std::size_t pos) {
  for (std::size_t dollar = text.find('$', pos); dollar != std::string_view::npos;
       dollar = text.find('$', dollar + 1)) {
    if (text.compare(dollar, 3, "$${") == 0) return {dollar, dollar + 3};
    if (text.compare(dollar, 2, "${") != 0) continue;
    const std::size_t close = placeEnd(text, dollar);
    if (close == std::string_view::npos) break;
    return {dollar, close + 1};
  }
  return {};
}

bool isLiteral(std::string_view text, const Place& place) {
  return text.compare(place.begin, 3, "$${") == 0;
}

// Removes characters used by the rendering's own markers from text.
std::string withoutMarkers(std::string text) {
  for (std::string_view marker : {kStandInOpen, kStandInClose})
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
      text.replace(at, marker.size(), "\xEF\xBF\xBD");  // U+FFFD
  std::erase(text, dom::DomElement::kSlotOpen);
  std::erase(text, dom::DomElement::kSlotClose);
  return text;
}

// Rewrites the references that the filter would decode to a stand-in's characters as U+FFFD,
// as withoutMarkers() does with the characters themselves.
std::string withoutStandInReferences(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t amp = text.find("&#"); amp != std::string_view::npos;
       amp = text.find("&#", pos)) {
    std::size_t end = amp + 2;
    while (end < text.size() && isAsciiAlnum(text[end])) ++end;
    if (end >= text.size() || text[end] != ';') {
      out.append(text, pos, end - pos);
      pos = end;
      continue;
    }
    const std::string decoded = dom::decodeReferences(text.substr(amp, end + 1 - amp));
    out.append(text, pos, amp - pos);
    if (decoded == kStandInOpen || decoded == kStandInClose)
      out += "&#xFFFD;";
    else
      out.append(text, amp, end + 1 - amp);
    pos = end + 1;
  }
  out.append(text, pos, std::string_view::npos);
  return out;
}

// Filters template text: the places are set aside, the rest goes through the XHTML filter.
// Every '$' the filter writes becomes a reference, so that nothing it decoded (an "&#36;{"
// in the text) is read as a place: the places are the ones found here. False when the text
// is not well-formed.
bool filterTemplate(std::string& text) {
  std::vector<std::string> places;
  std::string shielded;
  std::size_t pos = 0;
  for (Place place = nextPlace(text, 0); place.begin != std::string::npos;
       place = nextPlace(text, pos)) {
    shielded.append(text, pos, place.begin - pos);
    shielded += kStandInOpen;
    shielded += detail::formatInt(static_cast<long long>(places.size()));
    shielded += kStandInClose;
    places.push_back(text.substr(place.begin, place.end - place.begin));
    pos = place.end;
  }
  shielded.append(text, pos, std::string::npos);
  shielded = withoutStandInReferences(shielded);
  if (!dom::removeScript(shielded)) return false;
  std::string out;
  pos = 0;
  const auto appendFiltered = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (shielded[i] == '$')
        out += "&#36;";
      else
        out += shielded[i];
    }
  };
  for (std::size_t at = shielded.find(kStandInOpen); at != std::string::npos;
       at = shielded.find(kStandInOpen, pos)) {
    const std::size_t close = shielded.find(kStandInClose, at);
    if (close == std::string::npos) break;
    appendFiltered(pos, at);
    int index = -1;
    const std::size_t digits = at + kStandInOpen.size();
    if (detail::parseInt(std::string_view(shielded).substr(digits, close - digits), index) &&
        index >= 0 && static_cast<std::size_t>(index) < places.size())
      out += places[static_cast<std::size_t>(index)];
    pos = close + kStandInClose.size();
  }
  appendFiltered(pos, shielded.size());
  text = std::move(out);
  return true;
}

// The markup a string bound in format stands for.
std::string boundMarkup(const WString& value, TextFormat format) {
  std::string text = withoutMarkers(value.toUTF8());
  if (format == TextFormat::UnsafeXHTML) return text;
  if (format == TextFormat::XHTML && dom::removeScript(text)) return text;
  return dom::escapeText(text);  // Plain, or XHTML that is not well-formed
}

// Reads name="value" and name='value' arguments, separated by white space.
std::vector<WString> parseArguments(std::string_view text) {
  std::vector<WString> args;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != '=' && text[i] != ' ') ++i;
    std::string arg(text.substr(start, i - start));
    if (i < text.size() && text[i] == '=') {
      ++i;
      arg += '=';
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        const std::size_t end = text.find(quote, i);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        arg += text.substr(i, stop - i);
        i = stop == text.size() ? stop : stop + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < text.size() && text[i] != ' ') ++i;
        arg += text.substr(valueStart, i - valueStart);
      }
    }
    if (!arg.empty()) args.push_back(WString::fromUTF8(arg));
  }
  return args;
}

}  // namespace

WTemplate::WTemplate() = default;

WTemplate::WTemplate(const WString& text) { setTemplateText(text); }

WTemplate::~WTemplate() {
  placed_.clear();
  for (auto& [name, widget] : widgets_) clearParent(widget.get());
  std::map<std::string, std::unique_ptr<WWidget>> doomed = std::move(widgets_);
  widgets_.clear();
  doomed.clear();
}

WString WTemplate::templateText() const { return text_; }

void WTemplate::setTemplateText(const WString& text, TextFormat textFormat) {
  std::string utf8 = withoutMarkers(text.toUTF8());
  if (textFormat == TextFormat::Plain || (textFormat == TextFormat::XHTML && !filterTemplate(utf8)))
    utf8 = dom::escapeText(utf8);
  WString stored = WString::fromUTF8(utf8);
  if (stored == text_) return;
  text_ = std::move(stored);
  repaint();
}

void WTemplate::setWidgetIdMode(TemplateWidgetIdMode mode) { widgetIdMode_ = mode; }

void WTemplate::bindString(const std::string& varName, const WString& value,
                           TextFormat textFormat) {
  unbind(varName);
  BoundString bound{boundMarkup(value, textFormat), textFormat == TextFormat::UnsafeXHTML};
  auto it = strings_.find(varName);
  if (it != strings_.end() && it->second == bound) return;
  strings_[varName] = std::move(bound);
  repaint();
}

void WTemplate::bindInt(const std::string& varName, int value) {
  bindString(varName, WString::fromUTF8(detail::formatInt(value)), TextFormat::Plain);
}

void WTemplate::bindEmpty(const std::string& varName) {
  bindString(varName, WString(), TextFormat::Plain);
}

void WTemplate::bindWidget(const std::string& varName, std::unique_ptr<WWidget> widget) {
  detail::checkOrLetGo(widget, [&] { checkAdoptable(widget.get()); });
  unbind(varName);
  strings_.erase(varName);
  if (!widget) {
    repaint();
    return;
  }
  if (widgetIdMode_ == TemplateWidgetIdMode::SetObjectName) widget->setObjectName(varName);
  if (widgetIdMode_ == TemplateWidgetIdMode::SetId) widget->setId(varName);
  WWidget* added = widget.get();
  widgets_[varName] = std::move(widget);
  widgetAdded(added);
  repaint();
}

void WTemplate::forgetPlaced(const WWidget* widget) { std::erase(placed_, widget); }

void WTemplate::unbind(const std::string& varName) {
  auto it = widgets_.find(varName);
  if (it == widgets_.end()) return;
  std::unique_ptr<WWidget> widget = std::move(it->second);
  widgets_.erase(it);
  forgetPlaced(widget.get());
  widgetRemoved(widget.get());
  repaint();
  widget.reset();  // destroyed once the template no longer refers to it
}

std::unique_ptr<WWidget> WTemplate::removeWidget(const std::string& varName) {
  auto it = widgets_.find(varName);
  if (it == widgets_.end()) return nullptr;
  std::unique_ptr<WWidget> widget = std::move(it->second);
  widgets_.erase(it);
  forgetPlaced(widget.get());
  widgetRemoved(widget.get());
  repaint();
  return widget;
}

std::unique_ptr<WWidget> WTemplate::removeWidget(WWidget* widget) {
  for (const auto& [name, bound] : widgets_)
    if (bound.get() == widget) return removeWidget(std::string(name));
  return nullptr;
}

void WTemplate::childDestroyed(WWidget* child) {
  for (auto it = widgets_.begin(); it != widgets_.end(); ++it) {
    if (it->second.get() != child) continue;
    it->second.release();  // it is being destroyed already
    widgets_.erase(it);
    forgetPlaced(child);
    widgetRemoved(child);
    repaint();
    return;
  }
}

WWidget* WTemplate::resolveWidget(const std::string& varName) {
  auto it = widgets_.find(varName);
  return it == widgets_.end() ? nullptr : it->second.get();
}

void WTemplate::addFunction(const std::string& name, const Function& function) {
  functions_[name] = function;
  repaint();
}

void WTemplate::setCondition(const std::string& name, bool value) {
  const bool changed = value ? conditions_.insert(name).second : conditions_.erase(name) > 0;
  if (changed) repaint();
}

bool WTemplate::conditionValue(const std::string& name) const {
  return conditions_.count(name) > 0;
}

void WTemplate::clear() {
  placed_.clear();
  std::map<std::string, std::unique_ptr<WWidget>> doomed = std::move(widgets_);
  widgets_.clear();
  for (const auto& [name, widget] : doomed) widgetRemoved(widget.get());
  strings_.clear();
  conditions_.clear();
  repaint();
  doomed.clear();
}

void WTemplate::refresh() { repaint(); }

std::vector<WWidget*> WTemplate::children() const {
  std::vector<WWidget*> result;
  for (const auto& [name, widget] : widgets_) result.push_back(widget.get());
  return result;
}

void WTemplate::resolveString(const std::string& varName, const std::vector<WString>& args,
                              std::ostream& result) {
  if (WWidget* widget = resolveWidget(varName)) {
    // A widget has one place, between elements: a second ${name} for it, or one inside a
    // tag (where its markup would end the tag), shows nothing.
    if (!placeInContent_) return;
    for (const WWidget* placed : placed_)
      if (placed == widget) return;
    applyArguments(widget, args);
    placed_.push_back(widget);
    result << dom::DomElement::slotMarker(widget->id());
    placeKind_ = PlaceKind::Widget;
    return;
  }
  auto it = strings_.find(varName);
  if (it != strings_.end()) {
    result << it->second.markup;
    if (it->second.unsafe) placeKind_ = PlaceKind::Unsafe;
    return;
  }
  handleUnresolvedVariable(varName, args, result);
}

void WTemplate::handleUnresolvedVariable(const std::string& varName, const std::vector<WString>&,
                                         std::ostream& result) {
  result << dom::escapeText("??" + varName + "??");
}

void WTemplate::applyArguments(WWidget* widget, const std::vector<WString>& args) {
  for (const WString& arg : args) {
    const std::string text = arg.toUTF8();
    if (text.rfind("class=", 0) == 0)
      for (const std::string& name : detail::splitClasses(std::string_view(text).substr(6)))
        widget->addStyleClass(WString::fromUTF8(name));
  }
}

std::string WTemplate::substitute() {
  placed_.clear();
  const std::string text = text_.toUTF8();
  detail::TemplateWriter writer;
  // What a place writes goes in as its position allows: only a widget's own marker and
  // unsafe bound markup are written as they are.
  const auto place = [&](const std::function<void(std::ostream&)>& resolve) {
    placeInContent_ = writer.context() == detail::PlaceContext::Content;
    placeKind_ = PlaceKind::Markup;
    std::ostringstream result;
    resolve(result);
    std::string markup = result.str();
    if (placeKind_ == PlaceKind::Markup) {
      std::erase(markup, dom::DomElement::kSlotOpen);
      std::erase(markup, dom::DomElement::kSlotClose);
      writer.writePlace(markup);
    } else {
      writer.writeMarkup(markup);
    }
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Place found = nextPlace(text, pos);
    if (found.begin == std::string::npos) {
      writer.writeMarkup(std::string_view(text).substr(pos));
      break;
    }
    writer.writeMarkup(std::string_view(text).substr(pos, found.begin - pos));
    pos = found.end;
    if (isLiteral(text, found)) {
      writer.writeMarkup("${");
      continue;
    }
    const std::string_view inner =
        std::string_view(text).substr(found.begin + 2, found.end - found.begin - 3);
    // The filtered text has its < and > escaped only outside the places, which keep theirs.
    if (inner.size() > 2 && inner.front() == '<' && inner.back() == '>') {
      if (inner[1] == '/') continue;  // the end of a block that is shown
      const std::string name(inner.substr(1, inner.size() - 2));
      if (conditionValue(name)) continue;
      // Skip to the end of this block, over blocks of the same name inside it.
      const std::string opening = "<" + name + ">", closing = "</" + name + ">";
      for (int depth = 1; depth > 0;) {
        const Place next = nextPlace(text, pos);
        if (next.begin == std::string::npos) {
          pos = text.size();
          break;
        }
        pos = next.end;
        if (isLiteral(text, next)) continue;
        const std::string_view block =
            std::string_view(text).substr(next.begin + 2, next.end - next.begin - 3);
        if (block == opening) ++depth;
        if (block == closing) --depth;
      }
      continue;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < inner.size() && isNameChar(inner[nameEnd])) ++nameEnd;
    const std::string name(inner.substr(0, nameEnd));
    if (nameEnd < inner.size() && inner[nameEnd] == ':') {
      const std::vector<WString> args = parseArguments(inner.substr(nameEnd + 1));
      auto function = functions_.find(name);
      place([&](std::ostream& out) {
        if (function == functions_.end() || !function->second(this, args, out))
          handleUnresolvedVariable(std::string(inner), args, out);
      });
      continue;
    }
    if (name.empty()) {
      place([&](std::ostream& out) { handleUnresolvedVariable(std::string(inner), {}, out); });
      continue;
    }
    const std::vector<WString> args = parseArguments(inner.substr(nameEnd));
    place([&](std::ostream& out) { resolveString(name, args, out); });
  }
  return writer.finish();
}

void WTemplate::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("div");
  element.setSlottedMarkup(substitute());
}

int WTemplate::domChildCount() const { return static_cast<int>(placed_.size()); }

WWidget* WTemplate::domChild(int index) const { return placed_[static_cast<std::size_t>(index)]; }

}  // namespace Wt
