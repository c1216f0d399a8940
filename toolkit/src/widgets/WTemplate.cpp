#include <Wt/WException.h>
#include <Wt/WTemplate.h>

#include <sstream>
#include <utility>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "dom/Escape.h"
#include "dom/XhtmlFilter.h"
#include "widgets/detail/Text.h"

namespace Wt {

namespace {

// Private-use characters stand in for the ${...} places while template text is filtered:
// the filter keeps text, so they come back where they were, and markup cannot fake them
// (they are taken out of the text first).
constexpr std::string_view kStandInOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kStandInClose = "\xEE\x80\x81";  // U+E001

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

// Removes characters used by the rendering's own markers from text.
std::string withoutMarkers(std::string text) {
  for (std::string_view marker : {kStandInOpen, kStandInClose})
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
      text.replace(at, marker.size(), "\xEF\xBF\xBD");  // U+FFFD
  std::erase(text, dom::DomElement::kSlotOpen);
  std::erase(text, dom::DomElement::kSlotClose);
  return text;
}

// Filters template text: the places are set aside, the rest goes through the XHTML filter.
// False when the text is not well-formed.
bool filterTemplate(std::string& text) {
  std::vector<std::string> places;
  std::string shielded;
  std::size_t pos = 0;
  for (std::size_t open = text.find("${"); open != std::string::npos; open = text.find("${", pos)) {
    const std::size_t end = placeEnd(text, open);
    if (end == std::string::npos) break;
    shielded.append(text, pos, open - pos);
    shielded += kStandInOpen;
    shielded += detail::formatInt(static_cast<long long>(places.size()));
    shielded += kStandInClose;
    places.push_back(text.substr(open, end + 1 - open));
    pos = end + 1;
  }
  shielded.append(text, pos, std::string::npos);
  if (!dom::removeScript(shielded)) return false;
  std::string out;
  pos = 0;
  for (std::size_t at = shielded.find(kStandInOpen); at != std::string::npos;
       at = shielded.find(kStandInOpen, pos)) {
    const std::size_t close = shielded.find(kStandInClose, at);
    if (close == std::string::npos) break;
    out.append(shielded, pos, at - pos);
    int index = -1;
    const std::size_t digits = at + kStandInOpen.size();
    if (detail::parseInt(std::string_view(shielded).substr(digits, close - digits), index) &&
        index >= 0 && static_cast<std::size_t>(index) < places.size())
      out += places[static_cast<std::size_t>(index)];
    pos = close + kStandInClose.size();
  }
  out.append(shielded, pos, std::string::npos);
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
  std::string markup = boundMarkup(value, textFormat);
  auto it = strings_.find(varName);
  if (it != strings_.end() && it->second == markup) return;
  strings_[varName] = std::move(markup);
  repaint();
}

void WTemplate::bindInt(const std::string& varName, int value) {
  bindString(varName, WString::fromUTF8(detail::formatInt(value)), TextFormat::Plain);
}

void WTemplate::bindEmpty(const std::string& varName) {
  bindString(varName, WString(), TextFormat::Plain);
}

void WTemplate::bindWidget(const std::string& varName, std::unique_ptr<WWidget> widget) {
  if (widget && widget->parent()) {
    widget.release();  // two owners otherwise; see WContainerWidget::insertAt()
    throw WException("bindWidget: the widget already has a parent");
  }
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
    // A widget has one place: a second ${name} for it shows nothing.
    for (const WWidget* placed : placed_)
      if (placed == widget) return;
    applyArguments(widget, args);
    placed_.push_back(widget);
    result << dom::DomElement::slotMarker(widget->id());
    return;
  }
  auto it = strings_.find(varName);
  if (it != strings_.end()) {
    result << it->second;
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
  std::ostringstream out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t dollar = text.find('$', pos);
    if (dollar == std::string::npos) {
      out << std::string_view(text).substr(pos);
      break;
    }
    out << std::string_view(text).substr(pos, dollar - pos);
    if (text.compare(dollar, 3, "$${") == 0) {  // a literal ${
      out << "${";
      pos = dollar + 3;
      continue;
    }
    if (text.compare(dollar, 2, "${") != 0) {
      out << '$';
      pos = dollar + 1;
      continue;
    }
    const std::size_t end = placeEnd(text, dollar);
    if (end == std::string::npos) {
      out << std::string_view(text).substr(dollar);
      break;
    }
    const std::string_view inner = std::string_view(text).substr(dollar + 2, end - dollar - 2);
    pos = end + 1;
    // The filtered text has its < and > escaped only outside the places, which keep theirs.
    if (inner.size() > 2 && inner.front() == '<' && inner.back() == '>') {
      if (inner[1] == '/') continue;  // the end of a block that is shown
      const std::string name(inner.substr(1, inner.size() - 2));
      if (conditionValue(name)) continue;
      // Skip to the end of this block, over blocks of the same name inside it.
      const std::string opening = "${<" + name + ">}", closing = "${</" + name + ">}";
      int depth = 1;
      std::size_t at = pos;
      while (depth > 0) {
        const std::size_t nextOpen = text.find(opening, at);
        const std::size_t nextClose = text.find(closing, at);
        if (nextClose == std::string::npos) {
          at = text.size();
          break;
        }
        if (nextOpen != std::string::npos && nextOpen < nextClose) {
          ++depth;
          at = nextOpen + opening.size();
        } else {
          --depth;
          at = nextClose + closing.size();
        }
      }
      pos = at;
      continue;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < inner.size() && isNameChar(inner[nameEnd])) ++nameEnd;
    const std::string name(inner.substr(0, nameEnd));
    if (nameEnd < inner.size() && inner[nameEnd] == ':') {
      std::vector<WString> args;
      for (const WString& arg : parseArguments(inner.substr(nameEnd + 1))) args.push_back(arg);
      auto function = functions_.find(name);
      if (function == functions_.end() || !function->second(this, args, out))
        handleUnresolvedVariable(std::string(inner), args, out);
      continue;
    }
    if (name.empty()) {
      handleUnresolvedVariable(std::string(inner), {}, out);
      continue;
    }
    resolveString(name, parseArguments(inner.substr(nameEnd)), out);
  }
  return out.str();
}

void WTemplate::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("div");
  element.setSlottedMarkup(substitute());
}

int WTemplate::domChildCount() const { return static_cast<int>(placed_.size()); }

WWidget* WTemplate::domChild(int index) const { return placed_[static_cast<std::size_t>(index)]; }

}  // namespace Wt
