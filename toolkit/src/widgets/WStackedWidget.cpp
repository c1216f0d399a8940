/*
 * Shows one child at a time and hides the rest, keeping the shown child in current_. Every way of
 * adding a child goes through the base container first and then adopted(), which makes the first
 * child current and hides any later one. Removal, destruction and clear() keep current_ pointing
 * at a held child or null, with replaceCurrent() picking the child now at the old index.
 */
#include <Wt/WException.h>
#include <Wt/WStackedWidget.h>

#include <algorithm>
#include <string>
#include <utility>

namespace Wt {

WStackedWidget::WStackedWidget() = default;

void WStackedWidget::addWidget(std::unique_ptr<WWidget> widget) {
  WWidget* added = widget.get();
  WContainerWidget::addWidget(std::move(widget));
  adopted(added);
}

void WStackedWidget::insertWidget(int index, std::unique_ptr<WWidget> widget) {
  WWidget* added = widget.get();
  WContainerWidget::insertWidget(index, std::move(widget));
  adopted(added);
}

void WStackedWidget::insertBefore(std::unique_ptr<WWidget> widget, WWidget* before) {
  WWidget* added = widget.get();
  WContainerWidget::insertBefore(std::move(widget), before);
  adopted(added);
}

std::unique_ptr<WWidget> WStackedWidget::removeWidget(WWidget* widget) {
  // The index is read before removal, because indexOf() no longer finds the widget afterwards;
  // replaceCurrent() needs it to pick a neighbour.
  const int index = indexOf(widget);
  std::unique_ptr<WWidget> removed = WContainerWidget::removeWidget(widget);
  if (!removed) return removed;
  // The stack's hiding is undone, so the widget comes back visible wherever it goes next.
  removed->setHidden(false);
  if (removed.get() == current_) replaceCurrent(index);
  return removed;
}

void WStackedWidget::clear() {
  // current_ is dropped first, so it never refers to a child that the base clear destroys.
  current_ = nullptr;
  WContainerWidget::clear();
}

void WStackedWidget::childDestroyed(WWidget* child) {
  // As in removeWidget(), the index must be read before the base forgets the child.
  const int index = indexOf(child);
  WContainerWidget::childDestroyed(child);
  if (child == current_) replaceCurrent(index);
}

int WStackedWidget::currentIndex() const { return current_ ? indexOf(current_) : -1; }

void WStackedWidget::setCurrentIndex(int index, const WAnimation& animation) {
  WWidget* next = widget(index);
  if (!next)
    throw WException("WStackedWidget::setCurrentIndex: index " + std::to_string(index) +
                     " is out of range for " + std::to_string(count()) + " children");
  // Choosing the shown child again changes nothing and plays no animation.
  if (next == current_) return;
  if (current_) current_->setHidden(true);
  current_ = next;
  // An empty animation falls back to the one set with setTransitionAnimation().
  current_->setHidden(false, animation.empty() ? transitionAnimation_ : animation);
}

void WStackedWidget::setCurrentWidget(WWidget* widget, const WAnimation& animation) {
  const int index = indexOf(widget);
  if (index < 0) throw WException("WStackedWidget::setCurrentWidget: not a child of the stack");
  setCurrentIndex(index, animation);
}

void WStackedWidget::setTransitionAnimation(const WAnimation& animation) {
  transitionAnimation_ = animation;
}

void WStackedWidget::adopted(WWidget* widget) {
  // Nothing is done for null or for a widget that the base container did not end up holding.
  if (!widget || indexOf(widget) < 0) return;
  if (!current_) {
    current_ = widget;
    widget->setHidden(false);
  } else {
    widget->setHidden(true);
  }
}

void WStackedWidget::replaceCurrent(int index) {
  current_ = nullptr;
  const int n = count();
  if (n == 0) return;
  // The clamp picks a neighbour: removing index 2 of 3 children leaves 2, and clamp(2, 0, 1) = 1
  // shows the new last child; removing index 0 shows the new first one.
  current_ = widget(std::clamp(index, 0, n - 1));
  current_->setHidden(false);
}

}  // namespace Wt
