// Wt::WSplitButton: an action button beside a drop-down button that opens a popup menu.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WString.h>

#include <memory>

namespace Wt {

class WContainerWidget;
class WPopupMenu;
class WPushButton;

/// A button group of two: the action button, for the default action, and the drop-down
/// button, which opens the menu set with setMenu() below the group.
class WSplitButton : public WCompositeWidget {
 public:
  /// Creates a split button with an empty label.
  WSplitButton();
  /// Creates a split button whose action button shows label.
  explicit WSplitButton(const WString& label);
  /// Destroys the buttons and the menu.
  ~WSplitButton() override;

  /// Returns the action button.
  WPushButton* actionButton() const { return action_; }
  /// Returns the drop-down button.
  WPushButton* dropDownButton() const { return dropDown_; }

  /// Sets the menu the drop-down button opens, destroying the previous one.
  void setMenu(std::unique_ptr<WPopupMenu> menu);
  /// Returns the menu, or null.
  WPopupMenu* menu() const { return menu_.get(); }

 private:
  WContainerWidget* group_;
  WPushButton* action_;
  WPushButton* dropDown_;
  std::unique_ptr<WPopupMenu> menu_;
};

}  // namespace Wt
