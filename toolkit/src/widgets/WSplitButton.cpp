#include <Wt/WContainerWidget.h>
#include <Wt/WPopupMenu.h>
#include <Wt/WPushButton.h>
#include <Wt/WSplitButton.h>

#include "widgets/detail/Adoption.h"

namespace Wt {

WSplitButton::WSplitButton() : WSplitButton(WString()) {}

WSplitButton::WSplitButton(const WString& label) {
  group_ = setNewImplementation<WContainerWidget>();
  group_->setStyleClass("Wt-splitbutton btn-group");
  group_->setInline(true);
  action_ = group_->addNew<WPushButton>(label);
  dropDown_ = group_->addNew<WPushButton>();
  dropDown_->addStyleClass("dropdown-toggle dropdown-toggle-split");
  dropDown_->setAttributeValue("aria-label", "More");
}

WSplitButton::~WSplitButton() = default;

void WSplitButton::setMenu(std::unique_ptr<WPopupMenu> menu) {
  // The menu is no child (a popup floats in its application's dialog layer), but holding a
  // menu that holds this button would make the two own each other.
  detail::checkOrLetGo(menu, [&] { checkNotWithin(menu.get()); });
  // The old menu goes first, taking its connection to the drop-down button with it.
  menu_ = std::move(menu);
  if (menu_) menu_->setButton(dropDown_);
}

}  // namespace Wt
