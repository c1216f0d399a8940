// Wt::WIconPair: two icons of which one is shown; a click may switch them.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WEvent.h>
#include <Wt/WSignal.h>

#include <string>

namespace Wt {

class WInteractWidget;

/// Two icons, each an image URL or an icon font name; one of them shows at a time.
class WIconPair : public WCompositeWidget {
 public:
  /// What an icon string names: an image's URL or an icon of the icon font.
  enum class IconType { URI = 0, IconName = 1 };

  /// Creates the pair showing icon1; with clickIsSwitch, a click on the shown icon shows the
  /// other one.
  WIconPair(const std::string& icon1, const std::string& icon2, bool clickIsSwitch = true);

  /// Shows icon1 for 0 and icon2 for any other number.
  void setState(int num);
  /// Returns 0 while icon1 shows, 1 while icon2 does.
  int state() const { return state_; }
  /// Shows icon1.
  void showIcon1();
  /// Shows icon2.
  void showIcon2();

  /// Sets what icon1's string names.
  void setIcon1Type(IconType type);
  /// Sets what icon2's string names.
  void setIcon2Type(IconType type);
  /// Sets what both strings name.
  void setIconsType(IconType type);

  /// Returns icon1's widget.
  WInteractWidget* icon1() const { return icon1_; }
  /// Returns icon2's widget.
  WInteractWidget* icon2() const { return icon2_; }
  /// Signal emitted when the shown icon1 is clicked.
  EventSignal<WMouseEvent>& icon1Clicked();
  /// Signal emitted when the shown icon2 is clicked.
  EventSignal<WMouseEvent>& icon2Clicked();

 private:
  WInteractWidget* icon1_;
  WInteractWidget* icon2_;
  int state_ = 0;
};

}  // namespace Wt
