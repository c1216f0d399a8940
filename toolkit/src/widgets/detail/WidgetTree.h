// The tree a widget belongs to: an application's, found through its root. It knows the
// session that owns it (for WObject::isAccessibleFromThisThread()) and indexes its widgets
// by id, so that the events and form values of a request find their widgets without a walk.
//
// Widgets join and leave as subtrees (WWidget::widgetAdded()/widgetRemoved()); a widget
// renamed with setId() is re-indexed; a widget being destroyed leaves in ~WWebWidget, while
// its id is still its own.
#pragma once

#include <string>
#include <unordered_map>

namespace Wt {
class WTheme;
class WWidget;
}  // namespace Wt

namespace Wt::detail {

/// An application's widget tree.
struct WidgetTree {
  /// The lock of the session that owns the tree, or null.
  const void* sessionLock = nullptr;
  /// The application's theme, which styles every widget of the tree as it renders; or null.
  const WTheme* theme = nullptr;
  /// The tree's widgets by id (ids set by the program may repeat).
  std::unordered_multimap<std::string, WWidget*> byId;

  /// Returns a widget of the tree with that id, or null.
  WWidget* find(const std::string& id) const {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  /// Removes widget from the index under id.
  void erase(const std::string& id, const WWidget* widget) {
    auto [first, last] = byId.equal_range(id);
    for (; first != last; ++first)
      if (first->second == widget) {
        byId.erase(first);
        return;
      }
  }
};

/// The toolkit's door into WWidget's tree membership.
struct WidgetTreeAccess {
  /// Makes widget and its subtree members of tree (null: of none).
  static void join(WWidget& widget, WidgetTree* tree);
  /// Returns the tree widget belongs to, or null.
  static WidgetTree* treeOf(const WWidget& widget);
  /// Takes one widget (not its subtree) out of its tree; for a widget being destroyed.
  static void leave(WWidget& widget);
  /// Re-indexes widget, renamed from oldId.
  static void renamed(WWidget& widget, const std::string& oldId);
};

}  // namespace Wt::detail
