#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WLayout.h>
#include <Wt/WLayoutItem.h>

#include <algorithm>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "widgets/detail/Adoption.h"
#include "widgets/detail/FloatingPopups.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/WebWidgetExtras.h"

namespace Wt {

namespace {

const char* overflowName(Overflow overflow) {
  switch (overflow) {
    case Overflow::Visible:
      return "visible";
    case Overflow::Auto:
      return "auto";
    case Overflow::Hidden:
      return "hidden";
    case Overflow::Scroll:
      return "scroll";
  }
  return "visible";
}

}  // namespace

WContainerWidget::WContainerWidget() = default;

void WContainerWidget::checkLayout(const WLayout* layout) const {
  if (!layout) return;
  if (layout->container_) throw WException("setLayout: the layout is set on a container");
  const int n = layout->count();
  for (int i = 0; i < n; ++i) checkAdoptable(layout->itemAt(i)->pageWidget());
}

void WContainerWidget::setLayout(std::unique_ptr<WLayout> layout) {
  // Destroying a refused layout could destroy this container.
  detail::checkOrLetGo(layout, [&] { checkLayout(layout.get()); });
  if (layout_) {
    std::unique_ptr<WLayout> old = std::move(layout_);
    const int n = old->count();
    for (int i = 0; i < n; ++i) releaseLayoutWidget(old->itemAt(i)->pageWidget());
    old->container_ = nullptr;
    old.reset();  // with its widgets, which are no children any more
  } else if (layout) {
    // The container's own children leave the page while the layout shows.
    for (const auto& child : children_) detail::Renderer::childLeft(*this, *child);
  }
  layout_ = std::move(layout);
  if (layout_) {
    layout_->container_ = this;
    layout_->setSessionLock(sessionLock());
    const int n = layout_->count();
    for (int i = 0; i < n; ++i) widgetAdded(layout_->itemAt(i)->pageWidget());
  }
  repaint();
}

void WContainerWidget::adoptLayoutWidget(WWidget* widget) {
  if (!widget) return;
  checkAdoptable(widget);
  widgetAdded(widget);
}

void WContainerWidget::releaseLayoutWidget(WWidget* widget) {
  if (widget) widgetRemoved(widget);
}

void WContainerWidget::layoutChanged(WWidget* widget) {
  if (!widget)
    repaint();
  else if (widget->isRendered())
    detail::Renderer::markDirty(*widget);
}

std::vector<WWidget*> WContainerWidget::layoutWidgets() const {
  std::vector<WWidget*> result;
  const int n = layout_ ? layout_->count() : 0;
  for (int i = 0; i < n; ++i)
    if (WWidget* w = layout_->itemAt(i)->widget()) result.push_back(w);
  return result;
}

WContainerWidget::~WContainerWidget() {
  for (const auto& child : children_) clearParent(child.get());
  if (layout_) {
    const int n = layout_->count();
    for (int i = 0; i < n; ++i)
      if (WWidget* w = layout_->itemAt(i)->pageWidget()) clearParent(w);
    layout_->container_ = nullptr;
    layout_.reset();
  }
  // Destroyed here rather than with the members, while this is still a whole container.
  std::vector<std::unique_ptr<WWidget>> doomed = std::move(children_);
  children_.clear();
  doomed.clear();
}

void WContainerWidget::insertAt(std::size_t index, std::unique_ptr<WWidget> widget) {
  if (!widget) return;
  // A popup floating in its application's dialog layer is the program's, which places it
  // here instead.
  if (widget->parent()) detail::releaseFloatingPopup(*widget);
  detail::checkOrLetGo(widget, [&] { checkAdoptable(widget.get()); });
  WWidget* added = widget.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(widget));
  widgetAdded(added);
}

void WContainerWidget::addWidget(std::unique_ptr<WWidget> widget) {
  insertAt(children_.size(), std::move(widget));
}

void WContainerWidget::insertWidget(int index, std::unique_ptr<WWidget> widget) {
  const int clamped = std::clamp(index, 0, static_cast<int>(children_.size()));
  insertAt(static_cast<std::size_t>(clamped), std::move(widget));
}

void WContainerWidget::insertBefore(std::unique_ptr<WWidget> widget, WWidget* before) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [before](const auto& child) { return before && child.get() == before; });
  insertAt(static_cast<std::size_t>(it - children_.begin()), std::move(widget));
}

std::unique_ptr<WWidget> WContainerWidget::removeWidget(WWidget* widget) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [widget](const auto& child) { return child.get() == widget; });
  if (it == children_.end()) return layout_ ? layout_->removeWidget(widget) : nullptr;
  std::unique_ptr<WWidget> removed = std::move(*it);
  children_.erase(it);
  widgetRemoved(removed.get());
  return removed;
}

void WContainerWidget::clear() {
  std::vector<std::unique_ptr<WWidget>> doomed = std::move(children_);
  children_.clear();
  for (const auto& child : doomed) widgetRemoved(child.get());
  doomed.clear();  // destroyed once the container is consistent again
  if (layout_) setLayout(nullptr);
}

void WContainerWidget::childDestroyed(WWidget* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) {
    if (layout_ && layout_->forgetDestroyed(child)) widgetRemoved(child);
    return;
  }
  it->release();  // it is being destroyed already
  children_.erase(it);
  widgetRemoved(child);
}

void WContainerWidget::sessionChanged() {
  if (layout_) layout_->setSessionLock(sessionLock());
}

void WContainerWidget::styleChildElement(const WWidget& child, dom::DomElement& element) const {
  if (!layout_) return;
  const int index = layout_->indexOfPageWidget(&child);
  if (index >= 0) layout_->styleItem(index, element);
}

int WContainerWidget::count() const {
  if (layout_) return static_cast<int>(layoutWidgets().size());
  return static_cast<int>(children_.size());
}

WWidget* WContainerWidget::widget(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  if (layout_) return layoutWidgets()[static_cast<std::size_t>(index)];
  return children_[static_cast<std::size_t>(index)].get();
}

int WContainerWidget::indexOf(WWidget* widget) const {
  if (layout_) {
    const std::vector<WWidget*> widgets = layoutWidgets();
    for (std::size_t i = 0; i < widgets.size(); ++i)
      if (widgets[i] == widget) return static_cast<int>(i);
    return -1;
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == widget) return static_cast<int>(i);
  return -1;
}

std::vector<WWidget*> WContainerWidget::children() const {
  std::vector<WWidget*> result;
  result.reserve(children_.size());
  for (const auto& child : children_) result.push_back(child.get());
  const int n = layout_ ? layout_->count() : 0;
  for (int i = 0; i < n; ++i) result.push_back(layout_->itemAt(i)->pageWidget());
  return result;
}

int WContainerWidget::domChildCount() const {
  return layout_ ? layout_->count() : static_cast<int>(children_.size());
}

WWidget* WContainerWidget::domChild(int index) const {
  if (layout_) return layout_->itemAt(index)->pageWidget();
  return children_[static_cast<std::size_t>(index)].get();
}

void WContainerWidget::setContentAlignment(WFlags<AlignmentFlag> contentAlignment) {
  if (contentAlignmentSet_ && contentAlignment_ == contentAlignment) return;
  contentAlignment_ = contentAlignment;
  contentAlignmentSet_ = true;
  repaint();
}

WFlags<AlignmentFlag> WContainerWidget::contentAlignment() const { return contentAlignment_; }

void WContainerWidget::setPadding(const WLength& padding, WFlags<Side> sides) {
  if (detail::setSides(padding_, paddingSet_, padding, sides)) repaint();
}

WLength WContainerWidget::padding(Side side) const {
  const int i = detail::boxSideIndex(side);
  return i >= 0 && (paddingSet_ & (1 << i)) ? padding_[i] : WLength(0);
}

void WContainerWidget::setOverflow(Overflow overflow, WFlags<Orientation> orientation) {
  bool changed = false;
  if (orientation.test(Orientation::Horizontal) && overflowX_ != overflow) {
    overflowX_ = overflow;
    changed = true;
  }
  if (orientation.test(Orientation::Vertical) && overflowY_ != overflow) {
    overflowY_ = overflow;
    changed = true;
  }
  if (changed) repaint();
}

void WContainerWidget::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag(isInline() ? "span" : "div");

  if (contentAlignmentSet_) {
    const WFlags<AlignmentFlag> horizontal = contentAlignment_ & AlignHorizontalMask;
    const char* align = nullptr;
    if (horizontal.test(AlignmentFlag::Justify))
      align = "justify";
    else if (horizontal.test(AlignmentFlag::Center))
      align = "center";
    else if (horizontal.test(AlignmentFlag::Right))
      align = "right";
    else if (horizontal.test(AlignmentFlag::Left))
      align = "left";
    if (align) element.setStyle("text-align", align);
  }
  for (int i = 0; i < 4; ++i)
    if (paddingSet_ & (1 << i))
      element.setStyle(std::string("padding-") + detail::boxSideName(i), padding_[i].cssText());
  if (overflowX_ != Overflow::Visible) element.setStyle("overflow-x", overflowName(overflowX_));
  if (overflowY_ != Overflow::Visible) element.setStyle("overflow-y", overflowName(overflowY_));
  if (layout_) layout_->styleContainer(element);
}

EventSignal<WScrollEvent>& WContainerWidget::scrolled() {
  return eventSignal<WScrollEvent>(dom::events::scroll);
}

}  // namespace Wt
