// Wt::WWidgetItem: the layout item that holds (and owns) one widget.
#pragma once

#include <Wt/WLayoutItem.h>
#include <Wt/WWidget.h>

#include <memory>

namespace Wt {

/// A layout item that owns one widget.
class WWidgetItem : public WLayoutItem {
 public:
  /// Creates an item that owns widget.
  explicit WWidgetItem(std::unique_ptr<WWidget> widget);
  /// Destroys the item and its widget.
  ~WWidgetItem() override;

  /// Returns the widget.
  WWidget* widget() override { return widget_.get(); }
  /// Hands the widget back; the item is empty afterwards.
  std::unique_ptr<WWidget> takeWidget() { return std::move(widget_); }
  /// Hands the widget back (see takeWidget()).
  std::unique_ptr<WWidget> takePageWidget() override { return takeWidget(); }

 private:
  std::unique_ptr<WWidget> widget_;
};

}  // namespace Wt
