// Wt::WLayout: the base of the layout managers, which arrange the widgets of a container.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WLayoutItem.h>
#include <Wt/WObject.h>

#include <memory>
#include <utility>

namespace Wt {

namespace dom {
class DomElement;
}

class WContainerWidget;
class WWidget;
class WWidgetItem;

/// The base of the layout managers.
///
/// A container given a layout (WContainerWidget::setLayout()) owns it, shows the layout's
/// items in place of its own children, and is the parent() of every widget in it. A layout
/// that was never set on a container owns its items alone and destroys them with itself.
/// Layouts render with CSS: the box layouts as a flexbox, the grid, border and fit layouts
/// as a CSS grid, so they follow the size of their container (and a window resize) in the
/// browser with no script of their own.
///
/// The contents margins are the room between the container's edge and its items, 9 pixels
/// on each side by default (0 for WFitLayout); they replace the container's padding.
class WLayout : public WObject {
 public:
  /// Destroys the layout and the items it manages.
  ~WLayout() override;

  /// Adds an item (the generic add: each layout says where it goes).
  virtual void addItem(std::unique_ptr<WLayoutItem> item) = 0;
  /// Removes an item and hands it back; null when it is not in this layout.
  virtual std::unique_ptr<WLayoutItem> removeItem(WLayoutItem* item) = 0;
  /// Returns the item at index, or null when index is out of range.
  virtual WLayoutItem* itemAt(int index) const = 0;
  /// Returns the number of items.
  virtual int count() const = 0;

  /// Adds a widget with the generic add (addItem() of a WWidgetItem).
  void addWidget(std::unique_ptr<WWidget> widget);
  /// Removes a widget and hands it back; null when it is not in this layout.
  std::unique_ptr<WWidget> removeWidget(WWidget* widget);

  /// Returns the index of an item, or -1.
  int indexOf(WLayoutItem* item) const;
  /// Returns the item that holds widget, or null.
  WWidgetItem* findWidgetItem(WWidget* widget) const;

  /// Sets the contents margins, in pixels.
  void setContentsMargins(int left, int top, int right, int bottom);
  /// Returns the contents margin of one side, in pixels.
  int contentsMargin(Side side) const;

  /// Returns the container this layout is set on, or null.
  WWidget* parentWidget() const;

  /// Throws the WException that adding widget throws however it is placed: it has a parent
  /// already, or the layout's container is widget or lies within it.
  void checkAdoptable(const WWidget* widget) const;

 protected:
  /// Creates a layout with the default contents margins.
  WLayout();

  /// Call once a new item is stored: the container (if any) adopts its page widget.
  ///
  /// Throws WException as checkAdoptable() does, for the caller to let go of the widget
  /// without destroying it (either mistake would make two owners).
  void itemAdded(WLayoutItem* item);
  /// Call before an item leaves: the container lets its page widget go.
  void itemRemoved(WLayoutItem* item);
  /// Call when the container's element (tracks, spacing, margins) must be written again.
  void update();
  /// The body of most setters: stores value in field and updates, unless they are equal
  /// already; returns whether it changed.
  template <class T, class U>
  bool assignAndUpdate(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    update();
    return true;
  }
  /// Call when the element of an item's page widget must be written again.
  void updateItem(WLayoutItem* item);

  /// Adds what the layout needs to the container's element (display, tracks, gaps).
  virtual void styleContainer(dom::DomElement& element) const = 0;
  /// Adds what the layout needs to the element of the page widget of the item at index.
  virtual void styleItem(int index, dom::DomElement& element) const = 0;

  /// Writes the contents margins as the element's padding.
  void styleMargins(dom::DomElement& element) const;
  /// Lets the element shrink below its content, unless its widget set a minimum size.
  static void allowShrinking(dom::DomElement& element);
  /// Writes the alignment's horizontal flag as property (justify-self, align-self), if any.
  static void alignHorizontally(dom::DomElement& element, const char* property,
                                WFlags<AlignmentFlag> alignment);
  /// Writes the alignment's vertical flag as property, if any.
  static void alignVertically(dom::DomElement& element, const char* property,
                              WFlags<AlignmentFlag> alignment);

 private:
  friend class WContainerWidget;

  WContainerWidget* container_ = nullptr;
  int margins_[4] = {9, 9, 9, 9};  // top, right, bottom, left

  // The item whose page widget is child, or -1.
  int indexOfPageWidget(const WWidget* child) const;
  // A page widget being destroyed: take it out of its item and drop the item.
  bool forgetDestroyed(WWidget* child);
};

}  // namespace Wt
