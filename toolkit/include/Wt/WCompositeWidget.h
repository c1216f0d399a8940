// Wt::WCompositeWidget: a widget that hides the widget implementing it.
#pragma once

#include <Wt/WWidget.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Wt {

/// A widget built from other widgets, whose implementation it hides.
///
/// A subclass sets the widget that implements it with setImplementation(), usually a
/// container or another composite widget, and offers only the members it wants to. The
/// composite widget has no element of its own: the page shows the implementation in its
/// place, and the composite's styling, sizes, visibility, id and object name are its
/// implementation's. The implementation is the composite's one child widget.
class WCompositeWidget : public WWidget {
 public:
  /// Creates a composite widget without an implementation (set one before it is shown).
  WCompositeWidget();
  /// Creates a composite widget implemented by implementation.
  explicit WCompositeWidget(std::unique_ptr<WWidget> implementation);
  /// Destroys the composite widget and its implementation.
  ~WCompositeWidget() override;

  /// Returns the implementation's id (its own object id without one).
  const std::string id() const override;
  /// Sets the implementation's id.
  void setId(const std::string& id) override;
  /// Sets the implementation's object name.
  void setObjectName(const std::string& name) override;
  /// Returns the implementation's object name.
  std::string objectName() const override;

  /// Removes a child widget of the implementation and hands it back (null when it is none).
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;

  void setPositionScheme(PositionScheme scheme) override;
  PositionScheme positionScheme() const override;
  void setOffsets(const WLength& offset, WFlags<Side> sides = AllSides) override;
  WLength offset(Side side) const override;
  void resize(const WLength& width, const WLength& height) override;
  WLength width() const override;
  WLength height() const override;
  void setMinimumSize(const WLength& width, const WLength& height) override;
  WLength minimumWidth() const override;
  WLength minimumHeight() const override;
  void setMaximumSize(const WLength& width, const WLength& height) override;
  WLength maximumWidth() const override;
  WLength maximumHeight() const override;
  void setMargin(const WLength& margin, WFlags<Side> sides = AllSides) override;
  WLength margin(Side side) const override;

  /// Hides or shows the implementation.
  void setHidden(bool hidden, const WAnimation& animation = WAnimation()) override;
  /// Whether the implementation itself is hidden.
  bool isHidden() const override;
  /// Whether neither the implementation nor an ancestor of the composite is hidden.
  bool isVisible() const override;
  /// Disables or enables the implementation.
  void setDisabled(bool disabled) override;
  /// Whether the implementation itself is disabled.
  bool isDisabled() const override;
  /// Whether neither the implementation nor an ancestor of the composite is disabled.
  bool isEnabled() const override;

  void setStyleClass(const WString& styleClass) override;
  WString styleClass() const override;
  void addStyleClass(const WString& styleClass, bool force = false) override;
  void removeStyleClass(const WString& styleClass, bool force = false) override;
  bool hasStyleClass(const WString& styleClass) const override;

  void setToolTip(const WString& text, TextFormat textFormat = TextFormat::Plain) override;
  WString toolTip() const override;
  void setAttributeValue(const std::string& name, const WString& value) override;
  WString attributeValue(const std::string& name) const override;
  void setInline(bool isInline) override;
  bool isInline() const override;
  void setFocus(bool focus = true) override;
  bool hasFocus() const override;
  void setTabIndex(int index) override;
  int tabIndex() const override;
  /// Queues JavaScript to run once the implementation's element is on the page.
  void doJavaScript(const std::string& js) override;

 protected:
  /// Sets the implementation, destroying a previous one.
  ///
  /// Throws WException, letting go of implementation without destroying it, when it has a
  /// parent already.
  void setImplementation(std::unique_ptr<WWidget> implementation);

  /// Creates the implementation from args, sets it and returns it.
  template <typename Widget, typename... Args>
  Widget* setNewImplementation(Args&&... args) {
    auto implementation = std::make_unique<Widget>(std::forward<Args>(args)...);
    Widget* result = implementation.get();
    setImplementation(std::move(implementation));
    return result;
  }

  /// Returns the implementation, or null.
  WWidget* implementation() const { return impl_.get(); }

  /// Takes the implementation away and hands it back; the composite has none afterwards.
  std::unique_ptr<WWidget> takeImplementation();

  /// An empty placeholder, for a composite without an implementation (the page shows the
  /// implementation in the composite's place).
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override;
  WWidget* domChild(int index) const override;
  void childDestroyed(WWidget* child) override;

 private:
  std::unique_ptr<WWidget> impl_;
};

}  // namespace Wt
