// Wt::WPopupWidget: a widget that floats over the page at an anchor widget.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WSignal.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>

namespace Wt {

namespace detail {
class PopupWindow;
}  // namespace detail

/// A widget shown over the page, next to an anchor widget; hidden at first. A transient popup
/// hides when the user clicks outside it, or a while after the mouse left it.
///
/// The popup floats (fixed to the window) wherever it is placed in the widget tree.
class WPopupWidget : public WCompositeWidget {
 public:
  /// Creates a hidden popup showing impl.
  explicit WPopupWidget(std::unique_ptr<WWidget> impl);
  ~WPopupWidget() override;

  /// Sets the widget the popup shows at: below it for Vertical, beside it for Horizontal. The
  /// popup does not own it; once it is gone the popup shows at the window's top left corner.
  void setAnchorWidget(WWidget* anchorWidget, Orientation orientation = Orientation::Vertical);
  /// Returns the anchor widget, or null (never set, or gone).
  WWidget* anchorWidget() const { return anchor_.get(); }
  /// Returns the anchor's orientation.
  Orientation anchorOrientation() const { return orientation_; }

  /// Makes the popup transient (or not); with autoHideDelay > 0 it also hides that many
  /// milliseconds after the mouse left it.
  void setTransient(bool transient, int autoHideDelay = 0);
  /// Whether the popup is transient.
  bool isTransient() const { return transient_; }
  /// Returns the auto-hide delay in milliseconds (0: none).
  int autoHideDelay() const { return autoHideDelay_; }

  /// Shows or hides the popup; showing it emits shown().
  void setHidden(bool hidden, const WAnimation& animation = WAnimation()) override;

  /// Signal emitted when the user's action in the page hid the popup.
  Signal<>& hidden() { return hidden_; }
  /// Signal emitted when the popup is shown.
  Signal<>& shown() { return shown_; }

 private:
  friend class detail::PopupWindow;

  detail::PopupWindow* window_;
  Core::observing_ptr<WWidget> anchor_;
  Orientation orientation_ = Orientation::Vertical;
  bool transient_ = false;
  int autoHideDelay_ = 0;
  Signal<> hidden_;
  Signal<> shown_;

  void repaintWindow();
};

}  // namespace Wt
