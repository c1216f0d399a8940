/*
 * Lays out buttons and other widgets in groups inside one container that it owns as its
 * implementation. Widgets aligned right go to a right-hand group, all others to a left-hand one. A
 * separator only marks that the next widget added on either side starts a new group. Orientation
 * and compactness only toggle style classes on the container.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WPushButton.h>
#include <Wt/WSplitButton.h>
#include <Wt/WToolBar.h>

#include "widgets/detail/Adoption.h"

namespace Wt {

WToolBar::WToolBar() {
  // All groups are children of this container; the tool bar itself holds nothing else.
  impl_ = setNewImplementation<WContainerWidget>();
  impl_->setStyleClass("Wt-toolbar btn-toolbar");
  impl_->setAttributeValue("role", "toolbar");
}

WToolBar::~WToolBar() = default;

void WToolBar::setOrientation(Orientation orientation) {
  const bool vertical = orientation == Orientation::Vertical;
  impl_->toggleStyleClass("Wt-toolbar-vertical", vertical);
  impl_->toggleStyleClass("flex-column", vertical);
}

void WToolBar::setCompact(bool compact) {
  // An unchanged value returns before touching the style classes.
  if (compact_ == compact) return;
  compact_ = compact;
  impl_->toggleStyleClass("Wt-toolbar-compact", compact);
}

WContainerWidget* WToolBar::newGroup(bool right) {
  auto* group = impl_->addNew<WContainerWidget>();
  group->setStyleClass("Wt-toolbar-group btn-group me-2");
  group->setAttributeValue("role", "group");
  // The right-hand group is pushed to the far end of the bar.
  if (right) group->addStyleClass("Wt-toolbar-right ms-auto");
  return group;
}

void WToolBar::add(std::unique_ptr<WWidget> widget, AlignmentFlag alignmentFlag) {
  if (!widget) return;
  detail::checkOrLetGo(widget, [&] { checkAdoptable(widget.get()); });
  const bool right = alignmentFlag == AlignmentFlag::Right;
  // A reference to the member, so a group made by newGroup below is remembered for the next widget
  // on this side.
  WContainerWidget*& group = right ? rightGroup_ : group_;
  // A separator ends the groups; each side starts its next one.
  if (separated_) {
    // Both sides are cleared, so the next widget on either side opens a fresh group.
    group_ = rightGroup_ = nullptr;
    separated_ = false;
  }
  // A remembered group that is no longer in the container is replaced rather than reused.
  if (!group || impl_->indexOf(group) < 0) group = newGroup(right);
  group->addWidget(std::move(widget));
  ++count_;
}

void WToolBar::addButton(std::unique_ptr<WPushButton> button, AlignmentFlag alignmentFlag) {
  add(std::move(button), alignmentFlag);
}

void WToolBar::addButton(std::unique_ptr<WSplitButton> button, AlignmentFlag alignmentFlag) {
  add(std::move(button), alignmentFlag);
}

void WToolBar::addWidget(std::unique_ptr<WWidget> widget, AlignmentFlag alignmentFlag) {
  add(std::move(widget), alignmentFlag);
}

// Nothing is added now: a separator after the last widget has no visible effect, and repeated
// separators count as one.
void WToolBar::addSeparator() { separated_ = true; }

}  // namespace Wt
