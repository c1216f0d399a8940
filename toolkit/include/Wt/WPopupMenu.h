// Wt::WPopupMenu: a menu that floats above the page, at a point or next to a widget.
#pragma once

#include <Wt/WAnimation.h>
#include <Wt/WGlobal.h>
#include <Wt/WMenu.h>
#include <Wt/WPoint.h>
#include <Wt/WSignal.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>

namespace Wt {

class WInteractWidget;
class WMouseEvent;
template <typename... A>
class JSignal;

/// A menu presented in a popup: hidden until popup() shows it at a point, at a mouse event
/// or next to a widget, and hidden again when the user picks an item (see setHideOnSelect()),
/// presses Escape or clicks elsewhere.
///
/// Once it has popped up, the popup lives in its application's floating layer, above the
/// page (one the program placed in a parent of its own stays there). The widget it is
/// anchored to and the button that opens it are observed, not owned: a popup whose anchor is
/// gone shows at the last point it was given.
class WPopupMenu : public WMenu {
 public:
  /// Creates a hidden popup menu, with an optional contents stack (observed, not owned).
  explicit WPopupMenu(WStackedWidget* contentsStack = nullptr);
  /// Destroys the menu; it leaves the page.
  ~WPopupMenu() override;

  /// Shows the popup with its top left corner at point (page pixels).
  void popup(const WPoint& point);
  /// Shows the popup at the page position of a mouse event.
  void popup(const WMouseEvent& event);
  /// Shows the popup next to location: below it (Vertical) or beside it (Horizontal).
  void popup(WWidget* location, Orientation orientation = Orientation::Vertical);

  /// Associates a button whose clicks open (or close) the popup next to it; not owned.
  void setButton(WInteractWidget* button);
  /// Returns the associated button, or null (also once it was destroyed).
  WInteractWidget* button() const { return button_.get(); }

  /// Sets whether picking an item hides the popup (true by default).
  void setHideOnSelect(bool enable = true) { hideOnSelect_ = enable; }
  /// Whether picking an item hides the popup.
  bool hideOnSelect() const { return hideOnSelect_; }

  /// Makes the page hide the popup autoHideDelay milliseconds after the mouse left it.
  void setAutoHide(bool enabled, int autoHideDelay = 0);
  /// Whether the popup hides itself after the mouse left it.
  bool autoHide() const { return autoHide_; }
  /// The delay of the automatic hiding, in milliseconds.
  int autoHideDelay() const { return autoHideDelay_; }

  /// Returns the item the user last picked since the popup was last shown, or null.
  WMenuItem* result() const { return result_.get(); }

  /// Emitted once each time the popup is hidden, whatever hid it.
  Signal<>& aboutToHide() { return aboutToHide_; }
  /// Emitted with the item when the user picks one (select() from the program is silent).
  Signal<WMenuItem*>& triggered() { return triggered_; }

  /// Hides or shows the popup; hiding a shown popup emits aboutToHide().
  void setHidden(bool hidden, const WAnimation& animation = WAnimation()) override;

  /// Adds an item; the popup follows its clicks.
  WMenuItem* insertItem(int index, std::unique_ptr<WMenuItem> item) override;
  /// Selects an item as WMenu does; a popup shows no item as the current one.
  void select(WMenuItem* item) override;
  using WMenu::select;

  /// Writes the popup's position into its element (called by the layer it floats in).
  void styleFloating(dom::DomElement& element) const;

 private:
  Core::observing_ptr<WInteractWidget> button_;
  Core::observing_ptr<WWidget> anchor_;
  Core::observing_ptr<WMenuItem> result_;
  Signals::connection buttonConnection_;
  std::unique_ptr<JSignal<>> closedByUser_;  // Escape, a click elsewhere, the auto-hide
  WPoint point_;
  Orientation orientation_ = Orientation::Vertical;
  bool anchored_ = false;
  bool hideOnSelect_ = true;
  bool autoHide_ = false;
  int autoHideDelay_ = 0;
  int shownCount_ = 0;  // each popup() places it again on the page
  Signal<> aboutToHide_;
  Signal<WMenuItem*> triggered_;

  void show(bool anchored);
  void pickedByUser(WMenuItem* item);
  void positionChanged();
  void unmarkCurrent();
};

}  // namespace Wt
