// Wt::WLayoutItem: one entry of a layout (a widget, or the empty room of a stretch or spacing).
#pragma once

#include <memory>

namespace Wt {

class WLayout;
class WWidget;

/// An item that a layout arranges: a widget, or the empty room of a stretch or a spacing.
class WLayoutItem {
 public:
  /// Destroys the item and what it holds.
  virtual ~WLayoutItem();

  WLayoutItem(const WLayoutItem&) = delete;
  WLayoutItem& operator=(const WLayoutItem&) = delete;

  /// Returns the widget this item holds, or null (a stretch or a spacing).
  virtual WWidget* widget() = 0;

  /// Returns the layout this item is in, or null.
  WLayout* parentLayout() const { return parentLayout_; }

  /// Returns the widget that stands for the item on the page: widget(), or the empty one of
  /// a stretch or a spacing.
  virtual WWidget* pageWidget() { return widget(); }

  /// Takes the page widget out of the item (for a widget destroyed while in a layout).
  virtual std::unique_ptr<WWidget> takePageWidget() = 0;

 protected:
  /// Creates an item.
  WLayoutItem();

 private:
  friend class WLayout;
  WLayout* parentLayout_ = nullptr;
};

}  // namespace Wt
