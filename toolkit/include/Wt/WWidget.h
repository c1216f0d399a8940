// Wt::WWidget: the abstract base of everything that can be placed on a page.
#pragma once

#include <Wt/WAnimation.h>
#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WLength.h>
#include <Wt/WObject.h>
#include <Wt/WString.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

namespace dom {
class DomElement;
}  // namespace dom

namespace detail {
class Renderer;
struct RenderState;
struct WidgetTree;
struct WidgetTreeAccess;
}  // namespace detail

/// The abstract base of a user-interface component: a node of the widget tree.
///
/// A widget renders as one DOM element (with the child widgets inside it) and remembers
/// what changed since it was last rendered, so that the page can be updated incrementally.
class WWidget : public WObject {
 public:
  /// Destroys the widget; if it still has a parent, the parent lets it go first.
  ~WWidget() override;

  /// Returns the parent widget, or null.
  WWidget* parent() const { return parent_; }

  /// Returns the child widgets, in order.
  virtual std::vector<WWidget*> children() const;

  /// Removes a child widget and hands it back; null when widget is not a child.
  virtual std::unique_ptr<WWidget> removeWidget(WWidget* widget);

  /// Removes a child widget and hands it back as its own type; null when it is not a child.
  template <typename Widget>
  std::unique_ptr<Widget> removeWidget(Widget* widget) {
    std::unique_ptr<WWidget> removed = removeWidget(static_cast<WWidget*>(widget));
    return std::unique_ptr<Widget>(static_cast<Widget*>(removed.release()));
  }

  /// Removes this widget from its parent and hands it back; null when it has no parent.
  std::unique_ptr<WWidget> removeFromParent();

  /// Throws WException when widget cannot join this widget's tree as a new child: it has a
  /// parent already, or this widget is widget or lies within it (the tree would own itself).
  /// Every member that takes a widget into a tree checks this before it changes anything,
  /// and a caller that must keep what is refused (a binding handing over an object of its
  /// own) can ask first.
  void checkAdoptable(const WWidget* widget) const;
  /// Throws WException when this widget is widget or lies within it.
  void checkNotWithin(const WWidget* widget) const;
  /// Throws WException when widget has a parent already: it is not free to give.
  static void checkParentless(const WWidget* widget);

  /// Declares what the widget is to the theme (a WidgetThemeRole), by which the application's
  /// theme picks the classes of its element; NoThemeRole (0) leaves it as it built itself.
  void setThemeRole(int role);
  /// Returns the role the widget declared to the theme.
  int themeRole() const { return themeRole_; }

  /// Sets the CSS position scheme.
  virtual void setPositionScheme(PositionScheme scheme) = 0;
  /// Returns the CSS position scheme.
  virtual PositionScheme positionScheme() const = 0;
  /// Sets CSS offsets (top, right, bottom, left) for a positioned widget.
  virtual void setOffsets(const WLength& offset, WFlags<Side> sides = AllSides) = 0;
  /// Returns a CSS offset (auto when not set).
  virtual WLength offset(Side side) const = 0;

  /// Sets width and height (auto leaves the size to the browser).
  virtual void resize(const WLength& width, const WLength& height) = 0;
  /// Returns the width.
  virtual WLength width() const = 0;
  /// Sets the width, keeping the height.
  void setWidth(const WLength& width);
  /// Returns the height.
  virtual WLength height() const = 0;
  /// Sets the height, keeping the width.
  void setHeight(const WLength& height);

  /// Sets a minimum size (CSS min-width and min-height; 0 by default).
  virtual void setMinimumSize(const WLength& width, const WLength& height) = 0;
  /// Returns the minimum width.
  virtual WLength minimumWidth() const = 0;
  /// Returns the minimum height.
  virtual WLength minimumHeight() const = 0;
  /// Sets a maximum size (CSS max-width and max-height; auto, none, by default).
  virtual void setMaximumSize(const WLength& width, const WLength& height) = 0;
  /// Returns the maximum width.
  virtual WLength maximumWidth() const = 0;
  /// Returns the maximum height.
  virtual WLength maximumHeight() const = 0;

  /// Sets CSS margins on the given sides (auto centers in a block).
  virtual void setMargin(const WLength& margin, WFlags<Side> sides = AllSides) = 0;
  /// Returns the margin of one side (0 when not set).
  virtual WLength margin(Side side) const = 0;

  /// Hides or shows the widget, with an animation when it is on the page already.
  virtual void setHidden(bool hidden, const WAnimation& animation = WAnimation()) = 0;
  /// Whether the widget itself is hidden.
  virtual bool isHidden() const = 0;
  /// Whether neither the widget nor an ancestor is hidden.
  virtual bool isVisible() const = 0;
  /// Shows the widget.
  void show();
  /// Hides the widget.
  void hide();
  /// Shows the widget with an animation.
  void animateShow(const WAnimation& animation);
  /// Hides the widget with an animation.
  void animateHide(const WAnimation& animation);

  /// Disables or enables the widget (and, in effect, its descendants).
  virtual void setDisabled(bool disabled) = 0;
  /// Whether the widget itself is disabled.
  virtual bool isDisabled() const = 0;
  /// Whether neither the widget nor an ancestor is disabled.
  virtual bool isEnabled() const = 0;
  /// Enables the widget.
  void enable();
  /// Disables the widget.
  void disable();

  /// Replaces the style classes by a space separated list.
  virtual void setStyleClass(const WString& styleClass) = 0;
  /// Returns the style classes, space separated.
  virtual WString styleClass() const = 0;
  /// Adds one or more (space separated) style classes; force sends them even if present.
  virtual void addStyleClass(const WString& styleClass, bool force = false) = 0;
  /// Removes one or more (space separated) style classes; force sends it even if absent.
  virtual void removeStyleClass(const WString& styleClass, bool force = false) = 0;
  /// Whether all the given (space separated) style classes are set.
  virtual bool hasStyleClass(const WString& styleClass) const = 0;
  /// Adds or removes style classes.
  void toggleStyleClass(const WString& styleClass, bool add, bool force = false);

  /// Sets the DOM id (the object id by default); set it before the widget is rendered.
  virtual void setId(const std::string& id) = 0;

  /// Sets the tool tip, shown as the title of the element.
  virtual void setToolTip(const WString& text, TextFormat textFormat = TextFormat::Plain) = 0;
  /// Returns the tool tip.
  virtual WString toolTip() const = 0;

  /// Sets an HTML attribute not managed by the widget; throws WException for an invalid name.
  virtual void setAttributeValue(const std::string& name, const WString& value) = 0;
  /// Returns an attribute set with setAttributeValue() (empty when not set).
  virtual WString attributeValue(const std::string& name) const = 0;

  /// Sets whether the widget flows inline with text or as a block.
  virtual void setInline(bool isInline) = 0;
  /// Whether the widget flows inline.
  virtual bool isInline() const = 0;

  /// Gives the widget the keyboard focus, or takes it away.
  virtual void setFocus(bool focus = true) = 0;
  /// Whether the widget has the focus, as last set or reported.
  virtual bool hasFocus() const = 0;
  /// Sets the tab index.
  virtual void setTabIndex(int index) = 0;
  /// Returns the tab index (0 when not set).
  virtual int tabIndex() const = 0;

  /// Queues JavaScript to run in the page once the widget's element exists.
  virtual void doJavaScript(const std::string& js) = 0;
  /// Returns a JavaScript expression for the widget's element.
  std::string jsRef() const;

  /// Returns the first widget of this subtree with the given object name, or null.
  WWidget* find(const std::string& name);
  /// Returns the widget of this subtree with the given id, or null.
  WWidget* findById(const std::string& id);

  /// Whether the widget is on the page (rendered and not removed since).
  bool isRendered() const { return renderedAs_ ? renderedAs_->isRendered() : rendered_; }

  /// Renders the widget and its subtree as HTML, which the page now has.
  ///
  /// Change records start from what this renders: call it for the root of a page (a widget
  /// whose parent is already on the page is sent as part of its parent's changes).
  void htmlText(std::string& out);
  /// Renders the widget and its subtree as HTML (see htmlText(std::string&)).
  void htmlText(std::ostream& out);

 protected:
  /// Creates a widget without a parent.
  WWidget();

  /// Records that the widget's own element changed since it was last rendered.
  void repaint();

  /// Describes the widget's own element, without its child widgets (which follow its content).
  virtual void createDomElement(dom::DomElement& element) = 0;

  /// Returns the number of child widgets rendered inside the element.
  virtual int domChildCount() const;
  /// Returns child widget index of those rendered inside the element (index is in range).
  virtual WWidget* domChild(int index) const;

  /// Makes child a child of this widget (called by containers after taking ownership).
  void widgetAdded(WWidget* child);
  /// Detaches child, which is leaving this widget; records its removal from the page.
  void widgetRemoved(WWidget* child);
  /// Called from the destructor of a child that still has this parent: let it go.
  virtual void childDestroyed(WWidget* child);

  /// Called when the widget joins or leaves a session's tree (sessionLock() has changed), for
  /// the objects it keeps that are no child widgets; nothing by default.
  virtual void sessionChanged();

  /// Adds what this widget imposes on a child's element, after the child built it (a
  /// container's layout places its items so); nothing by default.
  virtual void styleChildElement(const WWidget& child, dom::DomElement& element) const;

  /// Releases the parent link of child without telling this widget (for destructors).
  static void clearParent(WWidget* child) { child->parent_ = nullptr; }

 private:
  friend class detail::Renderer;
  friend class WCompositeWidget;
  friend struct detail::WidgetTreeAccess;

  WWidget* parent_ = nullptr;
  WWidget* renderedAs_ = nullptr;       // a composite widget's implementation, shown in its place
  detail::WidgetTree* tree_ = nullptr;  // the application tree this widget is in, if any
  std::unique_ptr<detail::RenderState> render_;
  unsigned char themeRole_ = 0;   // a WidgetThemeRole
  bool rendered_ = false;         // the page has this widget's element
  bool dirty_ = false;            // its own element changed since it was rendered
  bool descendantDirty_ = false;  // some descendant is dirty
};

}  // namespace Wt
