/*
 * Stores a web widget's geometry, visibility, style classes, attributes, focus and drag-and-drop
 * settings, and turns them into a DOM element. Settings that are rarely used live in an extras
 * object that is created on first write, so const getters fall back to defaults when it is absent.
 * Setters compare against the current value and call repaint() only on a real change;
 * createDomElement later reads the stored state, writing the program's own attributes first and
 * the managed styles after them. Forced class changes, focus and scripts are queued as DOM actions
 * instead of being kept as state. Drops reported by the page pass through browserDropped, which
 * checks them against the accepted types and this widget's tree before dropped() is emitted.
 */
#include <Wt/WException.h>
#include <Wt/WWebWidget.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/detail/js_literal.h"
#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomEvents.h"
#include "dom/Escape.h"
#include "dom/XhtmlFilter.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/Text.h"
#include "widgets/detail/WebWidgetExtras.h"
#include "widgets/detail/WidgetTree.h"

namespace Wt {

namespace {

using dom::DomChange;
using dom::DomElement;

// Strips only space, tab and newline from both ends, so a carriage return stays. The result is a
// view into the caller's storage.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// An attribute value of "style" given by the program: its declarations become style
// properties, so that the managed ones (width, display, ...) are merged, not overwritten.
void applyStyleDeclarations(DomElement& element, std::string_view css) {
  // Example: "width: 10px; ;color:red" yields width=10px and color=red. The empty middle piece has
  // no colon and is skipped, and a trailing ';' leaves css empty, which ends the loop.
  while (!css.empty()) {
    const std::size_t end = css.find(';');
    std::string_view declaration = css.substr(0, end);
    // With no ';' left, this declaration is the last one and css becomes empty.
    css = end == std::string_view::npos ? std::string_view() : css.substr(end + 1);
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view property = trim(declaration.substr(0, colon));
    const std::string_view value = trim(declaration.substr(colon + 1));
    // Declarations with an empty name or value, such as "color:", are dropped.
    if (!property.empty() && !value.empty()) element.setStyle(property, std::string(value));
  }
}

// Static maps to no position property, so createDomElement writes none and the browser default
// applies. The final return covers values outside the listed enumerators.
const char* positionName(PositionScheme scheme) {
  switch (scheme) {
    case PositionScheme::Static:
      return nullptr;
    case PositionScheme::Relative:
      return "relative";
    case PositionScheme::Absolute:
      return "absolute";
    case PositionScheme::Fixed:
      return "fixed";
  }
  return nullptr;
}

}  // namespace

WWebWidget::WWebWidget() = default;

// Leaves the application's index while id() is still this widget's own.
WWebWidget::~WWebWidget() { detail::WidgetTreeAccess::leave(*this); }

// Only setters call this. Const getters test extras_ instead, so reading a value never allocates.
detail::WebWidgetExtras& WWebWidget::extras() {
  if (!extras_) extras_ = std::make_unique<detail::WebWidgetExtras>();
  return *extras_;
}

// An empty id_ means no explicit id was set, so the id from WObject is used.
const std::string WWebWidget::id() const { return id_.empty() ? WObject::id() : id_; }

void WWebWidget::setId(const std::string& id) {
  if (id_ == id) return;
  // The old id is captured before id_ changes, so the tree index can drop the old key and register
  // the new one.
  const std::string old = this->id();
  id_ = id;
  detail::WidgetTreeAccess::renamed(*this, old);
  repaint();
}

// --- geometry --------------------------------------------------------------------------------

void WWebWidget::setPositionScheme(PositionScheme scheme) {
  // Comparing through the getter lets setting Static on a widget without extras return before
  // extras() allocates.
  if (positionScheme() == scheme) return;
  extras().positionScheme = scheme;
  repaint();
}

PositionScheme WWebWidget::positionScheme() const {
  return extras_ ? extras_->positionScheme : PositionScheme::Static;
}

void WWebWidget::setOffsets(const WLength& offset, WFlags<Side> sides) {
  detail::WebWidgetExtras& e = extras();
  // setSides reports whether any side changed, and repaint happens only then.
  if (detail::setSides(e.offsets, e.offsetsSet, offset, sides)) repaint();
}

WLength WWebWidget::offset(Side side) const {
  const int i = detail::boxSideIndex(side);
  // A side that boxSideIndex maps to a negative index yields Auto.
  return extras_ && i >= 0 ? extras_->offsets[i] : WLength::Auto;
}

void WWebWidget::resize(const WLength& width, const WLength& height) {
  if (width_ == width && height_ == height) return;
  width_ = width;
  height_ = height;
  repaint();
}

WLength WWebWidget::width() const { return width_; }

WLength WWebWidget::height() const { return height_; }

void WWebWidget::setMinimumSize(const WLength& width, const WLength& height) {
  detail::WebWidgetExtras& e = extras();
  if (e.minimumWidth == width && e.minimumHeight == height) return;
  e.minimumWidth = width;
  e.minimumHeight = height;
  repaint();
}

// A default of 0 is the same value createDomElement skips, so an unset minimum writes no
// min-width.
WLength WWebWidget::minimumWidth() const { return extras_ ? extras_->minimumWidth : WLength(0); }

WLength WWebWidget::minimumHeight() const { return extras_ ? extras_->minimumHeight : WLength(0); }

void WWebWidget::setMaximumSize(const WLength& width, const WLength& height) {
  detail::WebWidgetExtras& e = extras();
  if (e.maximumWidth == width && e.maximumHeight == height) return;
  e.maximumWidth = width;
  e.maximumHeight = height;
  repaint();
}

WLength WWebWidget::maximumWidth() const { return extras_ ? extras_->maximumWidth : WLength::Auto; }

WLength WWebWidget::maximumHeight() const {
  return extras_ ? extras_->maximumHeight : WLength::Auto;
}

void WWebWidget::setMargin(const WLength& margin, WFlags<Side> sides) {
  detail::WebWidgetExtras& e = extras();
  if (detail::setSides(e.margins, e.marginsSet, margin, sides)) repaint();
}

WLength WWebWidget::margin(Side side) const {
  const int i = detail::boxSideIndex(side);
  return extras_ && i >= 0 ? extras_->margins[i] : WLength(0);
}

// --- visibility and state ----------------------------------------------------------------------

void WWebWidget::setHidden(bool hidden, const WAnimation& animation) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  // The animation is stored only when the hidden state changes; a repeated call with the same
  // state and another animation is ignored.
  hiddenAnimation_ = animation;
  repaint();
}

bool WWebWidget::isHidden() const { return hidden_; }

// True only when this widget and every ancestor are unhidden, checked recursively through
// parent().
bool WWebWidget::isVisible() const { return !hidden_ && (!parent() || parent()->isVisible()); }

void WWebWidget::setDisabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  // While an ancestor is disabled, the effective state does not change, so nothing propagates; the
  // flag takes effect once the ancestor is enabled.
  if (!parent() || parent()->isEnabled()) propagateSetEnabled(!disabled);
}

bool WWebWidget::isDisabled() const { return disabled_; }

bool WWebWidget::isEnabled() const { return !disabled_ && (!parent() || parent()->isEnabled()); }

void WWebWidget::propagateSetEnabled(bool enabled) {
  repaint();
  // Each DOM child is mapped through Renderer::shown to the widget actually shown, so composites
  // reach their implementation. A child that is not a WWebWidget is skipped together with its
  // subtree.
  const int n = domChildCount();
  for (int i = 0; i < n; ++i) {
    // A child disabled itself stays disabled whatever its ancestors do.
    auto* child = dynamic_cast<WWebWidget*>(&detail::Renderer::shown(*domChild(i)));
    if (child && !child->disabled_) child->propagateSetEnabled(enabled);
  }
}

// --- style classes -------------------------------------------------------------------------

void WWebWidget::setStyleClass(const WString& styleClass) {
  // Duplicates collapse in first-occurrence order, e.g. "a b a" becomes [a, b], so the comparison
  // with styleClasses_ depends on order.
  std::vector<std::string> classes;
  for (std::string& name : detail::splitClasses(styleClass.toUTF8()))
    if (std::find(classes.begin(), classes.end(), name) == classes.end())
      classes.push_back(std::move(name));
  if (classes == styleClasses_) return;
  styleClasses_ = std::move(classes);
  repaint();
}

WString WWebWidget::styleClass() const {
  std::string out;
  for (const std::string& name : styleClasses_) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return WString::fromUTF8(out);
}

void WWebWidget::addStyleClass(const WString& styleClass, bool force) {
  bool changed = false;
  for (std::string& name : detail::splitClasses(styleClass.toUTF8())) {
    // With force, a DOM action is queued for every name, even one already listed, so the browser
    // element changes whatever the stored state says.
    if (force && isRendered())
      detail::Renderer::queueAction(*this, DomChange{DomChange::Kind::AddClass, {}, name, {}, -1});
    if (std::find(styleClasses_.begin(), styleClasses_.end(), name) == styleClasses_.end()) {
      styleClasses_.push_back(std::move(name));
      changed = true;
    }
  }
  if (changed) repaint();
}

void WWebWidget::removeStyleClass(const WString& styleClass, bool force) {
  bool changed = false;
  for (const std::string& name : detail::splitClasses(styleClass.toUTF8())) {
    if (force && isRendered())
      detail::Renderer::queueAction(*this,
                                    DomChange{DomChange::Kind::RemoveClass, {}, name, {}, -1});
    auto it = std::find(styleClasses_.begin(), styleClasses_.end(), name);
    if (it != styleClasses_.end()) {
      styleClasses_.erase(it);
      changed = true;
    }
  }
  if (changed) repaint();
}

bool WWebWidget::hasStyleClass(const WString& styleClass) const {
  const std::vector<std::string> names = detail::splitClasses(styleClass.toUTF8());
  // An argument that splits into no names is never reported as present.
  if (names.empty()) return false;
  for (const std::string& name : names)
    if (std::find(styleClasses_.begin(), styleClasses_.end(), name) == styleClasses_.end())
      return false;
  return true;
}

// --- tool tip and attributes ------------------------------------------------------------------

void WWebWidget::setToolTip(const WString& text, TextFormat textFormat) {
  // Unlike the other setters, this repaints even when the text and format are unchanged.
  detail::WebWidgetExtras& e = extras();
  e.toolTip = text;
  e.toolTipFormat = textFormat;
  repaint();
}

WString WWebWidget::toolTip() const { return extras_ ? extras_->toolTip : WString(); }

void WWebWidget::setAttributeValue(const std::string& name, const WString& value) {
  // An invalid name throws before extras() runs, so a refused call leaves no state behind.
  if (!dom::isValidAttributeName(name))
    throw WException("setAttributeValue: '" + name + "' is not a valid attribute name");
  auto& attributes = extras().attributes;
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [&name](const auto& a) { return a.first == name; });
  // Attributes keep their insertion order. An existing one is replaced in place only when its
  // UTF-8 text differs; otherwise the call returns without repainting.
  if (it == attributes.end())
    attributes.emplace_back(name, value);
  else if (it->second.toUTF8() != value.toUTF8())
    it->second = value;
  else
    return;
  repaint();
}

WString WWebWidget::attributeValue(const std::string& name) const {
  if (extras_)
    for (const auto& [n, value] : extras_->attributes)
      if (n == name) return value;
  return WString();
}

void WWebWidget::setInline(bool isInline) { assignAndRepaint(inline_, isInline); }

bool WWebWidget::isInline() const { return inline_; }

// --- focus and scripts -----------------------------------------------------------------------

void WWebWidget::setFocus(bool focus) {
  // No comparison with the current state: every call queues a focus or blur action.
  hasFocus_ = focus;
  detail::Renderer::queueAction(
      *this, DomChange{focus ? DomChange::Kind::Focus : DomChange::Kind::Blur, {}, {}, {}, -1});
}

bool WWebWidget::hasFocus() const { return hasFocus_; }

void WWebWidget::setTabIndex(int index) {
  detail::WebWidgetExtras& e = extras();
  // tabIndexSet tells an explicit 0 apart from never set. The getter returns 0 in both cases, but
  // only a set index is rendered.
  if (e.tabIndexSet && e.tabIndex == index) return;
  e.tabIndex = index;
  e.tabIndexSet = true;
  repaint();
}

int WWebWidget::tabIndex() const { return extras_ ? extras_->tabIndex : 0; }

void WWebWidget::doJavaScript(const std::string& js) {
  detail::Renderer::queueAction(*this, DomChange{DomChange::Kind::RunJavaScript, {}, {}, js, -1});
}

EventSignal<>& WWebWidget::focussed() { return eventSignal<NoClass>(dom::events::focus); }

EventSignal<>& WWebWidget::blurred() { return eventSignal<NoClass>(dom::events::blur); }

// --- drag and drop ---------------------------------------------------------------------------

namespace {

bool isMimeType(const std::string& mimeType) {
  // Accepts 1 to 256 bytes with no control character, space or DEL; the type/subtype structure is
  // not checked.
  if (mimeType.empty() || mimeType.size() > 256) return false;
  for (unsigned char c : mimeType)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace

void WWebWidget::acceptDrops(const std::string& mimeType, const WString& hoverStyleClass) {
  if (!isMimeType(mimeType))
    throw std::invalid_argument("acceptDrops: '" + mimeType + "' is not a mime type");
  detail::WebWidgetExtras& e = extras();
  // Accepting a type already listed only updates its hover class, with a repaint only if that
  // class changed.
  for (auto& [type, hover] : e.acceptedDrops)
    if (type == mimeType) {
      if (hover != hoverStyleClass) {
        hover = hoverStyleClass;
        repaint();
      }
      return;
    }
  e.acceptedDrops.emplace_back(mimeType, hoverStyleClass);
  // The drop listener is connected once, on the first accepted type. stopAcceptDrops leaves it in
  // place, and browserDropped ignores drops of types no longer accepted.
  if (!findEventSignal(dom::events::drop))
    eventSignal<JavaScriptEvent>(dom::events::drop)
        .connect(this, [this](const JavaScriptEvent& event) { browserDropped(event); });
  repaint();
}

void WWebWidget::stopAcceptDrops(const std::string& mimeType) {
  if (!extras_) return;
  auto& accepted = extras_->acceptedDrops;
  const auto before = accepted.size();
  std::erase_if(accepted, [&mimeType](const auto& a) { return a.first == mimeType; });
  if (accepted.size() != before) repaint();
}

Signal<WDropEvent>& WWebWidget::dropped() {
  detail::WebWidgetExtras& e = extras();
  // Created on first request; dropEvent emits only when it exists.
  if (!e.dropped) e.dropped = std::make_unique<Signal<WDropEvent>>();
  return *e.dropped;
}

void WWebWidget::dropEvent(WDropEvent dropEvent) {
  if (extras_ && extras_->dropped) extras_->dropped->emit(dropEvent);
}

void WWebWidget::setDragMimeType(const std::string& mimeType, WObject* source) {
  // An empty type is allowed and turns dragging off, because createDomElement marks the element
  // draggable only for a non-empty type.
  if (!mimeType.empty() && !isMimeType(mimeType))
    throw std::invalid_argument("setDraggable: '" + mimeType + "' is not a mime type");
  detail::WebWidgetExtras& e = extras();
  e.dragSource = source;
  // browserDropped reports dragSource only when one was given here; otherwise it reports the
  // dragged widget itself.
  e.dragSourceGiven = source != nullptr;
  assignAndRepaint(e.dragMimeType, mimeType);
}

// What the page reports is data: a drop of a type the widget does not take, or from an
// element that is not a draggable widget of this page dragged as that type, is ignored.
void WWebWidget::browserDropped(const JavaScriptEvent& event) {
  if (!extras_) return;
  const auto& accepted = extras_->acceptedDrops;
  if (std::none_of(accepted.begin(), accepted.end(),
                   [&event](const auto& a) { return a.first == event.dragMimeType; }))
    return;
  const detail::WidgetTree* tree = detail::WidgetTreeAccess::treeOf(*this);
  // The reported source id is looked up only in this widget's own tree. A widget outside that
  // tree, or one that is not a WWebWidget, is not found and the drop is ignored.
  auto* from = dynamic_cast<WWebWidget*>(tree ? tree->find(event.dragSource) : nullptr);
  // The dragged widget must currently advertise exactly the reported type.
  if (!from || !from->extras_ || from->extras_->dragMimeType != event.dragMimeType) return;
  WObject* source = from->extras_->dragSourceGiven ? from->extras_->dragSource.get() : from;
  dropEvent(WDropEvent(source, event.dragMimeType, WMouseEvent(event)));
}

void WWebWidget::setFormData(const std::string&) {}

// A signal that gains a listener changes the element's listener list, so the element must be
// rendered again.
void WWebWidget::signalExposed(EventSignalBase&) { repaint(); }

EventSignalBase* WWebWidget::findEventSignal(const char* name) const {
  for (const auto& signal : eventSignals_)
    if (std::strcmp(signal->name(), name) == 0) return signal.get();
  return nullptr;
}

// --- static helpers ----------------------------------------------------------------------------

bool WWebWidget::removeScript(WString& text) {
  std::string markup = text.toUTF8();
  // When nothing is removed, text is left untouched.
  if (!dom::removeScript(markup)) return false;
  text = WString::fromUTF8(markup);
  return true;
}

WString WWebWidget::escapeText(const WString& text, bool newlinesToo) {
  std::string s = text.toUTF8();
  return WString::fromUTF8(escapeText(s, newlinesToo));
}

// Escapes in place and returns the same string. Newlines become "<br />" only after escaping, so
// the inserted break markup is not escaped itself; e.g. "a\nb" becomes "a<br />b".
std::string& WWebWidget::escapeText(std::string& text, bool newlinesToo) {
  std::string escaped = dom::escapeText(text);
  if (newlinesToo) {
    std::string withBreaks;
    withBreaks.reserve(escaped.size());
    for (char c : escaped) {
      if (c == '\n')
        withBreaks += "<br />";
      else
        withBreaks += c;
    }
    escaped = std::move(withBreaks);
  }
  text = std::move(escaped);
  return text;
}

// --- rendering ---------------------------------------------------------------------------------

void WWebWidget::createDomElement(DomElement& element) {
  element.setId(id());

  // The program's own attributes first, so that managed properties win where both set one.
  if (extras_) {
    for (const auto& [name, value] : extras_->attributes) {
      // A "class" attribute adds classes alongside styleClasses_ and "style" is merged into style
      // properties. "id" is skipped because the element id always comes from id().
      if (name == "class") {
        for (const std::string& c : detail::splitClasses(value.toUTF8())) element.addClass(c);
      } else if (name == "style") {
        applyStyleDeclarations(element, value.toUTF8());
      } else if (name != "id") {
        element.setAttribute(name, value.toUTF8());
      }
    }
  }
  for (const std::string& c : styleClasses_) element.addClass(c);

  // Auto sizes write no style.
  if (!width_.isAuto()) element.setStyle("width", width_.cssText());
  if (!height_.isAuto()) element.setStyle("height", height_.cssText());

  if (extras_) {
    const detail::WebWidgetExtras& e = *extras_;
    if (e.minimumWidth != WLength(0)) element.setStyle("min-width", e.minimumWidth.cssText());
    if (e.minimumHeight != WLength(0)) element.setStyle("min-height", e.minimumHeight.cssText());
    if (!e.maximumWidth.isAuto()) element.setStyle("max-width", e.maximumWidth.cssText());
    if (!e.maximumHeight.isAuto()) element.setStyle("max-height", e.maximumHeight.cssText());
    if (const char* position = positionName(e.positionScheme))
      element.setStyle("position", position);
    // Bit i of offsetsSet and marginsSet marks side i as explicitly set. An explicit 0 margin is
    // written, while an unset side writes nothing.
    for (int i = 0; i < 4; ++i) {
      if (e.offsetsSet & (1 << i)) element.setStyle(detail::boxSideName(i), e.offsets[i].cssText());
      if (e.marginsSet & (1 << i))
        element.setStyle(std::string("margin-") + detail::boxSideName(i), e.margins[i].cssText());
    }
    if (!e.toolTip.empty()) element.setAttribute("title", e.toolTip.toUTF8());
    if (e.tabIndexSet) element.setAttribute("tabindex", Wt::detail::formatInt(e.tabIndex));
  }

  element.setHidden(hidden_, detail::animationText(hiddenAnimation_));

  if (extras_) {
    const detail::WebWidgetExtras& e = *extras_;
    if (!e.dragMimeType.empty()) {
      element.setAttribute("draggable", "true");
      element.setAttribute(dom::attributes::drag, e.dragMimeType);
    }
    if (!e.acceptedDrops.empty()) {
      // [[mime type, hover class], ...] as JSON, which the runtime reads.
      std::string accepted = "[";
      for (const auto& [type, hover] : e.acceptedDrops) {
        // The comma is added once the string holds more than "[", so two entries give
        // [[t1,h1],[t2,h2]]. Both strings pass through jsStringLiteral, so quotes in a type or
        // class cannot break the array.
        if (accepted.size() > 1) accepted += ',';
        accepted += '[' + Wt::detail::jsStringLiteral(type) + ',' +
                    Wt::detail::jsStringLiteral(hover.toUTF8()) + ']';
      }
      element.setAttribute(dom::attributes::drop, accepted + ']');
    }
  }

  // Only exposed signals become element listeners, keyed by each signal's name and id.
  for (const auto& signal : eventSignals_)
    if (signal->isExposedSignal()) element.addListener(signal->name(), signal->id());
}

}  // namespace Wt
