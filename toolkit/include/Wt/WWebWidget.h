// Wt::WWebWidget: the DOM-backed implementation of WWidget that the toolkit's widgets share.
#pragma once

#include <Wt/WAnimation.h>
#include <Wt/WEvent.h>
#include <Wt/WLength.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <Wt/WWidget.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Wt {

namespace detail {
struct WebWidgetExtras;
}  // namespace detail

/// A widget that renders as one DOM element and keeps the state every widget has.
class WWebWidget : public WWidget {
 public:
  /// Destroys the widget.
  ~WWebWidget() override;

  /// Returns the DOM id: the one set with setId(), or the object id.
  const std::string id() const override;
  /// Sets the DOM id; an empty id restores the object id.
  void setId(const std::string& id) override;

  /// Sets the CSS position scheme.
  void setPositionScheme(PositionScheme scheme) override;
  /// Returns the CSS position scheme.
  PositionScheme positionScheme() const override;
  /// Sets CSS offsets on the given sides.
  void setOffsets(const WLength& offset, WFlags<Side> sides = AllSides) override;
  /// Returns a CSS offset (auto when not set).
  WLength offset(Side side) const override;
  /// Sets width and height.
  void resize(const WLength& width, const WLength& height) override;
  /// Returns the width.
  WLength width() const override;
  /// Returns the height.
  WLength height() const override;
  /// Sets the minimum size.
  void setMinimumSize(const WLength& width, const WLength& height) override;
  /// Returns the minimum width.
  WLength minimumWidth() const override;
  /// Returns the minimum height.
  WLength minimumHeight() const override;
  /// Sets the maximum size.
  void setMaximumSize(const WLength& width, const WLength& height) override;
  /// Returns the maximum width.
  WLength maximumWidth() const override;
  /// Returns the maximum height.
  WLength maximumHeight() const override;
  /// Sets CSS margins on the given sides.
  void setMargin(const WLength& margin, WFlags<Side> sides = AllSides) override;
  /// Returns the margin of one side.
  WLength margin(Side side) const override;

  /// Hides or shows the widget, animated when it is on the page already.
  void setHidden(bool hidden, const WAnimation& animation = WAnimation()) override;
  /// Whether the widget itself is hidden.
  bool isHidden() const override;
  /// Whether neither the widget nor an ancestor is hidden.
  bool isVisible() const override;

  /// Disables or enables the widget and, in effect, its descendants.
  void setDisabled(bool disabled) override;
  /// Whether the widget itself is disabled.
  bool isDisabled() const override;
  /// Whether neither the widget nor an ancestor is disabled.
  bool isEnabled() const override;

  /// Replaces the style classes by a space separated list.
  void setStyleClass(const WString& styleClass) override;
  /// Returns the style classes, space separated.
  WString styleClass() const override;
  /// Adds style classes; force sends them to the page even when already set.
  void addStyleClass(const WString& styleClass, bool force = false) override;
  /// Removes style classes; force sends the removal even when not set.
  void removeStyleClass(const WString& styleClass, bool force = false) override;
  /// Whether all the given style classes are set.
  bool hasStyleClass(const WString& styleClass) const override;

  /// Sets the tool tip (the title attribute).
  void setToolTip(const WString& text, TextFormat textFormat = TextFormat::Plain) override;
  /// Returns the tool tip.
  WString toolTip() const override;

  /// Sets an attribute; class and style values add to the managed ones, id is ignored.
  void setAttributeValue(const std::string& name, const WString& value) override;
  /// Returns an attribute set with setAttributeValue().
  WString attributeValue(const std::string& name) const override;

  /// Sets whether the widget flows inline (a span or a div where the widget can be either).
  void setInline(bool isInline) override;
  /// Whether the widget flows inline.
  bool isInline() const override;

  /// Gives the element the focus, or takes it away.
  void setFocus(bool focus = true) override;
  /// Whether the widget has the focus, as last set.
  bool hasFocus() const override;
  /// Sets the tab index.
  void setTabIndex(int index) override;
  /// Returns the tab index (0 when not set).
  int tabIndex() const override;

  /// Queues JavaScript to run once the element is on the page.
  void doJavaScript(const std::string& js) override;

  /// Signal emitted when the element gets the focus.
  EventSignal<>& focussed();
  /// Signal emitted when the element loses the focus.
  EventSignal<>& blurred();

  /// Lets the widget take drops of what is dragged as mimeType (see
  /// WInteractWidget::setDraggable()); hoverStyleClass is the widget's while such a drag is
  /// over it. Throws std::invalid_argument for an empty mime type or one with white space.
  void acceptDrops(const std::string& mimeType, const WString& hoverStyleClass = WString());
  /// Stops taking drops of mimeType.
  void stopAcceptDrops(const std::string& mimeType);
  /// Signal emitted by dropEvent() when something is dropped on the widget.
  Signal<WDropEvent>& dropped();

  /// Applies a value the browser reports for the widget's form element (toolkit-internal).
  ///
  /// The web layer calls it with valid UTF-8 before it emits the event's signal. The value
  /// becomes what the program reads, and is not sent back to the browser, which shows it.
  virtual void setFormData(const std::string& value);

  /// Removes active content from XHTML text in place; false (text unchanged) if it is not
  /// well-formed.
  static bool removeScript(WString& text);
  /// Returns text with &, <, >, " and ' escaped; newlinesToo turns newlines into <br />.
  static WString escapeText(const WString& text, bool newlinesToo = false);
  /// Escapes text in place (see escapeText(const WString&, bool)) and returns it.
  static std::string& escapeText(std::string& text, bool newlinesToo = false);

 protected:
  /// Creates a block widget (subclasses that flow inline call setInline(true)).
  WWebWidget();

  /// Fills in what every widget renders: id, classes, style, attributes, tool tip, listeners.
  void createDomElement(dom::DomElement& element) override;

  /// Repaints the widget when one of its event signals becomes exposed.
  void signalExposed(EventSignalBase& signal) override;

  /// Returns the event signal named name (an events name constant), creating it on first use.
  template <class E>
  EventSignal<E>& eventSignal(const char* name) {
    if (EventSignalBase* existing = findEventSignal(name))
      return static_cast<EventSignal<E>&>(*existing);
    auto created = std::make_unique<EventSignal<E>>(name, this);
    EventSignal<E>& result = *created;
    eventSignals_.push_back(std::move(created));
    return result;
  }

  /// Handles a drop of an object the widget accepts; emits dropped().
  virtual void dropEvent(WDropEvent dropEvent);

  /// Makes the widget draggable as mimeType (WInteractWidget::setDraggable()); source is the
  /// object a drop names (null: the widget itself), or none to stop.
  void setDragMimeType(const std::string& mimeType, WObject* source);

  /// Called when the widget or an ancestor becomes disabled or enabled; repaints the subtree.
  virtual void propagateSetEnabled(bool enabled);

  /// The body of most setters: stores value in field and repaints, unless they are equal
  /// already; returns whether it changed.
  template <class T, class U>
  bool assignAndRepaint(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    repaint();
    return true;
  }

 private:
  friend class detail::Renderer;

  EventSignalBase* findEventSignal(const char* name) const;
  void browserDropped(const JavaScriptEvent& event);
  detail::WebWidgetExtras& extras();

  std::string id_;  // set with setId(), or empty
  std::vector<std::string> styleClasses_;
  WLength width_, height_;
  WAnimation hiddenAnimation_;
  std::unique_ptr<detail::WebWidgetExtras> extras_;  // properties few widgets use
  std::vector<std::unique_ptr<EventSignalBase>> eventSignals_;
  bool hidden_ = false;
  bool disabled_ = false;
  bool hasFocus_ = false;
  bool inline_ = false;
};

}  // namespace Wt
