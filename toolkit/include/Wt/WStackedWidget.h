// Wt::WStackedWidget: a container that shows one of its children at a time.
#pragma once

#include <Wt/WAnimation.h>
#include <Wt/WContainerWidget.h>

#include <memory>

namespace Wt {

/// A container that shows one child at a time, the current one; the others are hidden.
///
/// The first child added becomes current. Children added later are hidden until they are
/// made current. When the current child is removed, the child that takes its place (or the
/// one before it, when it was the last) becomes current; an empty stack has no current child
/// and currentIndex() is -1. A child handed back by removeWidget() is shown again.
class WStackedWidget : public WContainerWidget {
 public:
  /// Creates an empty stack.
  WStackedWidget();

  /// Adds a child at the end (hidden unless it is the first).
  void addWidget(std::unique_ptr<WWidget> widget) override;
  using WContainerWidget::addWidget;
  /// Inserts a child before the one at index (hidden unless it is the first).
  void insertWidget(int index, std::unique_ptr<WWidget> widget) override;
  using WContainerWidget::insertWidget;
  /// Inserts a child before another child (hidden unless it is the first).
  void insertBefore(std::unique_ptr<WWidget> widget, WWidget* before) override;
  using WContainerWidget::insertBefore;
  using WContainerWidget::removeWidget;
  /// Removes a child, shown again, and hands it back; another child becomes current.
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;
  /// Removes and destroys all children; the stack has no current child.
  void clear() override;

  /// Returns the index of the current child, or -1 when the stack is empty.
  int currentIndex() const;
  /// Returns the current child, or null when the stack is empty.
  WWidget* currentWidget() const { return current_; }

  /// Shows the child at index and hides the one shown before, the new one with the given
  /// animation (the transition animation when it is empty).
  ///
  /// Throws WException when index is not in [0, count()).
  void setCurrentIndex(int index, const WAnimation& animation = WAnimation());
  /// Shows the given child (see setCurrentIndex()); throws WException when it is not a child.
  void setCurrentWidget(WWidget* widget, const WAnimation& animation = WAnimation());

  /// Sets the animation used when the current child changes without one of its own.
  void setTransitionAnimation(const WAnimation& animation);
  /// Returns the transition animation (empty by default: the change is immediate).
  const WAnimation& transitionAnimation() const { return transitionAnimation_; }

 protected:
  /// Lets go of a child being destroyed; another child becomes current.
  void childDestroyed(WWidget* child) override;

 private:
  WWidget* current_ = nullptr;  // observing: always a child, or null
  WAnimation transitionAnimation_;

  // After a child was added: the first becomes current, others are hidden.
  void adopted(WWidget* widget);
  // After the current child left from index: its successor (or predecessor) becomes current.
  void replaceCurrent(int index);
};

}  // namespace Wt
