/*
 * A layout that lines up its items in one flex row or column, each with a stretch factor, an
 * alignment and, for spacings, a fixed size. Widgets, stretches and spacings all go through add();
 * stretches and spacings become SpacerItems whose page widget is an empty container. Whether any
 * item has a nonzero factor decides every item's flex-grow. So removing or adding an item restyles
 * every item when that answer flips, and changing a factor restyles them all.
 */
#include <Wt/WBoxLayout.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WWidgetItem.h>

#include <algorithm>
#include <string>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

// The empty room of a stretch or a spacing: an empty div stands for it on the page.
class SpacerItem final : public WLayoutItem {
 public:
  // The spacer owns its empty container until takePageWidget hands it over. widget() returns null,
  // so lookups by widget, such as setStretchFactor, never match a spacer.
  SpacerItem() : spacer_(std::make_unique<WContainerWidget>()) {}
  WWidget* widget() override { return nullptr; }
  WWidget* pageWidget() override { return spacer_.get(); }
  std::unique_ptr<WWidget> takePageWidget() override { return std::move(spacer_); }

 private:
  std::unique_ptr<WWidget> spacer_;
};

const char* flexDirection(LayoutDirection direction) {
  switch (direction) {
    case LayoutDirection::LeftToRight:
      return "row";
    case LayoutDirection::RightToLeft:
      return "row-reverse";
    case LayoutDirection::TopToBottom:
      return "column";
    case LayoutDirection::BottomToTop:
      return "column-reverse";
  }
  return "row";
}

}  // namespace

WBoxLayout::WBoxLayout(LayoutDirection dir) : direction_(dir) {}

WBoxLayout::~WBoxLayout() = default;

WHBoxLayout::WHBoxLayout() : WBoxLayout(LayoutDirection::LeftToRight) {}

WVBoxLayout::WVBoxLayout() : WBoxLayout(LayoutDirection::TopToBottom) {}

void WBoxLayout::add(Entry entry) {
  // The factor is checked before the entry is stored, so a negative one leaves the layout
  // unchanged.
  if (entry.stretch < 0) throw WException("WBoxLayout: a stretch factor cannot be negative");
  WLayoutItem* item = entry.item.get();
  const bool stretchedBefore = anyStretch();
  entries_.push_back(std::move(entry));
  try {
    itemAdded(item);
  } catch (...) {
    // The container refused the widget and let go of it: forget the item without it.
    (void)entries_.back().item->takePageWidget().release();
    entries_.pop_back();
    throw;
  }
  // Only a flip between having no factor and having some factor restyles the other items;
  // otherwise their flex-grow stays as it was.
  if (anyStretch() != stretchedBefore) updateAll();
}

bool WBoxLayout::anyStretch() const {
  for (const Entry& e : entries_)
    if (e.stretch > 0) return true;
  return false;
}

// Whether any factor is set decides how every item grows.
void WBoxLayout::updateAll() {
  for (auto& e : entries_) updateItem(e.item.get());
}

void WBoxLayout::addItem(std::unique_ptr<WLayoutItem> item) {
  if (!item) return;
  add(Entry{std::move(item), 0, {}, WLength::Auto});
}

void WBoxLayout::addWidget(std::unique_ptr<WWidget> widget, int stretch,
                           WFlags<AlignmentFlag> alignment) {
  if (!widget) return;
  add(Entry{std::make_unique<WWidgetItem>(std::move(widget)), stretch, alignment, WLength::Auto});
}

void WBoxLayout::addStretch(int stretch) {
  add(Entry{std::make_unique<SpacerItem>(), stretch, {}, WLength::Auto});
}

void WBoxLayout::addSpacing(const WLength& size) {
  // Auto or negative sizes throw. A spacing gets a stretch of 0 and a fixed size, so styleItem
  // gives it a flex basis of that size.
  if (size.isAuto() || size.value() < 0)
    throw WException("WBoxLayout::addSpacing: the size must be a length of 0 or more");
  add(Entry{std::make_unique<SpacerItem>(), 0, {}, size});
}

std::unique_ptr<WLayoutItem> WBoxLayout::removeItem(WLayoutItem* item) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [item](const Entry& e) { return e.item.get() == item; });
  if (it == entries_.end()) return nullptr;
  // This is recorded before removal, so the flip test below compares against the layout that still
  // had the item.
  const bool stretchedBefore = anyStretch();
  itemRemoved(item);
  std::unique_ptr<WLayoutItem> removed = std::move(it->item);
  entries_.erase(it);
  if (anyStretch() != stretchedBefore) updateAll();
  return removed;
}

WLayoutItem* WBoxLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].item.get();
}

int WBoxLayout::count() const { return static_cast<int>(entries_.size()); }

void WBoxLayout::setDirection(LayoutDirection direction) { assignAndUpdate(direction_, direction); }

void WBoxLayout::setSpacing(int size) { assignAndUpdate(spacing_, std::max(0, size)); }

bool WBoxLayout::setStretchFactor(WWidget* widget, int stretch) {
  if (stretch < 0) throw WException("WBoxLayout: a stretch factor cannot be negative");
  for (auto& e : entries_) {
    // A null widget matches nothing. Only the first entry holding the widget is changed, and true
    // is returned even when its factor was already equal.
    if (widget && e.item->widget() == widget) {
      if (e.stretch != stretch) {
        e.stretch = stretch;
        updateAll();
      }
      return true;
    }
  }
  return false;
}

int WBoxLayout::stretchFactor(int index) const {
  // An out-of-range index gives 0, the same as an item with no factor.
  if (index < 0 || index >= count()) return 0;
  return entries_[static_cast<std::size_t>(index)].stretch;
}

void WBoxLayout::styleContainer(dom::DomElement& element) const {
  element.setStyle("display", "flex");
  element.setStyle("flex-direction", flexDirection(direction_));
  element.setStyle("gap", detail::formatInt(spacing_) + "px");
  styleMargins(element);
}

void WBoxLayout::styleItem(int index, dom::DomElement& element) const {
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  // A fixed size becomes the flex basis with grow and shrink both 0, so a spacing keeps exactly
  // its size.
  if (!entry.fixedSize.isAuto()) {
    element.setStyle("flex", "0 0 " + entry.fixedSize.cssText());
    return;
  }
  // With no factor anywhere, the surplus is shared equally; a spacing takes no share.
  const int grow = anyStretch() ? entry.stretch : 1;
  // With factors 2, 0 and 1, flex-grow is 2, 0 and 1; with all factors 0, every item gets 1.
  element.setStyle("flex", detail::formatInt(grow) + " 1 auto");
  allowShrinking(element);
  // Alignment applies across the flow: vertical for a row, horizontal for a column.
  if (direction_ == LayoutDirection::LeftToRight || direction_ == LayoutDirection::RightToLeft)
    alignVertically(element, "align-self", entry.alignment);
  else
    alignHorizontally(element, "align-self", entry.alignment);
}

}  // namespace Wt
