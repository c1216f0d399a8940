// Wt::WMenu: a list of items, one of them current, that can switch a contents stack.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

class WContainerWidget;
class WMenuItem;
class WStackedWidget;

/// A menu: a list (ul) of items, each an anchor, of which one is the current item.
///
/// The first selectable item added becomes current (without itemSelected()). Selecting an
/// item, by a click or with select(), makes it current, gives it the active style, shows its
/// contents in the contents stack (if the menu has one) and emits itemSelected(); selecting
/// the current item again does nothing, so a slot that selects does not recurse.
///
/// The contents stack is observed, not owned: it is usually placed elsewhere on the page, and
/// a menu whose stack was destroyed carries on without one.
///
/// With internal paths enabled, each item links to the base path followed by its path
/// component; the menu selects the item that matches the application's internal path when
/// it changes (a followed link, the browser's back and forward), and the base path itself
/// selects the first item. Selecting an item sets the internal path.
class WMenu : public WCompositeWidget {
 public:
  /// Creates a menu without a contents stack.
  WMenu();
  /// Creates a menu that shows its items' contents in contentsStack (observed, not owned).
  explicit WMenu(WStackedWidget* contentsStack);
  /// Destroys the menu and its items.
  ~WMenu() override;

  /// Adds an item with a label and optional contents; returns it.
  WMenuItem* addItem(const WString& label, std::unique_ptr<WWidget> contents = nullptr,
                     ContentLoading policy = ContentLoading::Lazy);
  /// Adds an item at the end; returns it.
  virtual WMenuItem* addItem(std::unique_ptr<WMenuItem> item);
  /// Inserts an item before the one at index (clamped to [0, count()]); returns it.
  virtual WMenuItem* insertItem(int index, std::unique_ptr<WMenuItem> item);
  /// Throws the WException that insertItem() throws for item: it cannot join the menu (see
  /// WWidget::checkAdoptable()), or the menu or its contents stack lies within its contents.
  void checkItem(const WMenuItem* item) const;
  /// Removes an item and hands it back with its contents (null when it is not an item); a
  /// current item passes the selection on as close() does.
  virtual std::unique_ptr<WMenuItem> removeItem(WMenuItem* item);

  /// Selects the item at index; throws WException when index is not in [0, count()).
  void select(int index);
  /// Selects an item of this menu (nothing for another widget or a non-selectable item).
  virtual void select(WMenuItem* item);
  /// Closes the item at index; throws WException when index is not in [0, count()).
  void close(int index);
  /// Closes an item: hides it and emits itemClosed(). A current item passes the selection on
  /// to the nearest visible, enabled item (the first after it, else the last before it); when
  /// there is none, no item is current and the stack shows none of the menu's contents.
  virtual void close(WMenuItem* item);

  /// Hides or shows the item at index; throws WException when index is out of range.
  void setItemHidden(int index, bool hidden);
  /// Disables or enables the item at index; throws WException when index is out of range.
  void setItemDisabled(int index, bool disabled);

  /// Returns the current item, or null.
  WMenuItem* currentItem() const;
  /// Returns the index of the current item, or -1.
  int currentIndex() const;
  /// Returns the number of items.
  int count() const;
  /// Returns the item at index, or null when index is out of range.
  WMenuItem* itemAt(int index) const;
  /// Returns the index of an item, or -1.
  int indexOf(WMenuItem* item) const;
  /// Returns the items, in order.
  std::vector<WMenuItem*> items() const;

  /// Returns the contents stack, or null (also once it was destroyed).
  WStackedWidget* contentsStack() const { return contentsStack_.get(); }

  /// Makes the items link to internal paths below basePath and follow the internal path.
  void setInternalPathEnabled(const std::string& basePath = "");
  /// Whether internal paths are enabled.
  bool internalPathEnabled() const { return internalPathEnabled_; }
  /// Sets the base path of the items' internal paths ("/" by default).
  void setInternalBasePath(const std::string& basePath);
  /// Returns the base path, with a leading and a trailing slash.
  const std::string& internalBasePath() const { return basePath_; }

  /// Emitted with the item when an item becomes current, by a click or by select().
  Signal<WMenuItem*>& itemSelected() { return itemSelected_; }
  /// Emitted with the item when an item is closed.
  Signal<WMenuItem*>& itemClosed() { return itemClosed_; }

 protected:
  /// What the items are to assistive technology: links to places (the current one is
  /// aria-current), the tabs of a tab list, or the items of a menu of actions.
  enum class ItemRole { Link, Tab, MenuItem };
  /// Sets the items' role and the list's (none, tablist or menu), for the items there and to come.
  void setItemRole(ItemRole role);
  ItemRole itemRole() const { return itemRole_; }

  /// Selects the item the internal path names, if any.
  virtual void internalPathChanged(const std::string& path);
  /// Follows the application's internal path from the session the menu joins.
  void sessionChanged() override;
  /// Returns the list element (ul) the items are in.
  WContainerWidget* list() const { return ul_; }

 private:
  friend class WMenuItem;
  friend class WTabWidget;

  ItemRole itemRole_ = ItemRole::Link;
  WContainerWidget* ul_;
  Core::observing_ptr<WStackedWidget> contentsStack_;
  Core::observing_ptr<WMenuItem> current_;
  std::string basePath_ = "/";
  bool internalPathEnabled_ = false;
  bool followingPath_ = false;  // selecting because the internal path changed
  Signals::connection pathConnection_;
  Signal<WMenuItem*> itemSelected_;
  Signal<WMenuItem*> itemClosed_;

  void itemAdded(WMenuItem* item);
  // Throws WException when contents cannot be an item's: it has a parent, or the menu or its
  // contents stack lies within it.
  void checkContents(const WWidget* contents) const;
  void checkIndex(int index, const char* what) const;
  void connectInternalPath();
  void showContents(WMenuItem* item);
  // After the current item at an index went: selects the nearest item the user could select,
  // searching from after up and from before down, or leaves none current.
  void passCurrentOn(int after, int before);
  // Whether item may become current when the current item goes: shown, enabled, selectable.
  static bool canTakeOver(const WMenuItem* item);
  void hideContents();
};

}  // namespace Wt
