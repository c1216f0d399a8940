/*
 * Builds tabs from a WMenu of items and a WStackedWidget of their contents inside one
 * implementation container; the menu is given the stack, so selecting an item shows its contents.
 * A tab's index is its menu index: the per-index methods check range through checkedItem(), which
 * throws on a bad index, then pass the call to the menu or the item. The menu's selection and
 * close signals are emitted again as currentChanged_ and tabClosed_, carrying the item's index.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WStackedWidget.h>
#include <Wt/WTabWidget.h>

#include <string>
#include <utility>

namespace Wt {

WTabWidget::WTabWidget() {
  layout_ = setNewImplementation<WContainerWidget>();
  layout_->setStyleClass("Wt-tabs");
  // The stack exists before the menu, whose constructor takes it, but is added to the container
  // after the menu, so the tabs come first.
  auto stack = std::make_unique<WStackedWidget>();
  stack_ = stack.get();
  stack_->addStyleClass("Wt-tabs-contents tab-content");
  menu_ = layout_->addNew<WMenu>(stack_);
  menu_->addStyleClass("nav-tabs");
  menu_->setItemRole(WMenu::ItemRole::Tab);
  layout_->addWidget(std::move(stack));
  // The index is looked up on each signal, so it is correct after earlier tabs were closed or
  // removed.
  menu_->itemSelected().connect(
      this, [this](WMenuItem* item) { currentChanged_.emit(menu_->indexOf(item)); });
  menu_->itemClosed().connect(this,
                              [this](WMenuItem* item) { tabClosed_.emit(menu_->indexOf(item)); });
}

WTabWidget::~WTabWidget() = default;

WMenuItem* WTabWidget::addTab(std::unique_ptr<WWidget> child, const WString& label,
                              ContentLoading loadPolicy) {
  // The menu item owns the contents; loadPolicy is handed to the menu as is.
  return menu_->addItem(label, std::move(child), loadPolicy);
}

int WTabWidget::count() const { return menu_->count(); }

// what names the calling method in the exception text; the range is 0 to count() - 1, so any index
// on an empty widget throws.
WMenuItem* WTabWidget::checkedItem(int index, const char* what) const {
  if (index < 0 || index >= count())
    throw WException(std::string("WTabWidget::") + what + ": index " + std::to_string(index) +
                     " is out of range for " + std::to_string(count()) + " tabs");
  return menu_->itemAt(index);
}

WWidget* WTabWidget::widget(int index) const { return checkedItem(index, "widget")->contents(); }

WMenuItem* WTabWidget::itemAt(int index) const { return checkedItem(index, "itemAt"); }

// A linear scan comparing each item's contents; null or a widget shown by no tab gives -1.
int WTabWidget::indexOf(WWidget* widget) const {
  if (!widget) return -1;
  for (int i = 0; i < count(); ++i)
    if (menu_->itemAt(i)->contents() == widget) return i;
  return -1;
}

void WTabWidget::setCurrentIndex(int index) {
  menu_->select(checkedItem(index, "setCurrentIndex"));
}

// Whatever the menu reports, including its value when no item is selected.
int WTabWidget::currentIndex() const { return menu_->currentIndex(); }

void WTabWidget::setCurrentWidget(WWidget* widget) {
  const int index = indexOf(widget);
  // Unlike indexOf(), an unknown widget is an error here.
  if (index < 0) throw WException("WTabWidget::setCurrentWidget: no tab shows the widget");
  setCurrentIndex(index);
}

WWidget* WTabWidget::currentWidget() const {
  const WMenuItem* item = menu_->currentItem();
  return item ? item->contents() : nullptr;
}

void WTabWidget::setTabEnabled(int index, bool enable) {
  // Called only for its range check, because setItemDisabled() takes the index.
  checkedItem(index, "setTabEnabled");
  menu_->setItemDisabled(index, !enable);
}

bool WTabWidget::isTabEnabled(int index) const {
  return !checkedItem(index, "isTabEnabled")->isDisabled();
}

void WTabWidget::setTabHidden(int index, bool hidden) {
  checkedItem(index, "setTabHidden")->setHidden(hidden);
}

bool WTabWidget::isTabHidden(int index) const {
  return checkedItem(index, "isTabHidden")->isHidden();
}

void WTabWidget::setTabCloseable(int index, bool closeable) {
  checkedItem(index, "setTabCloseable")->setCloseable(closeable);
}

bool WTabWidget::isTabCloseable(int index) const {
  return checkedItem(index, "isTabCloseable")->isCloseable();
}

void WTabWidget::setTabText(int index, const WString& label) {
  checkedItem(index, "setTabText")->setText(label);
}

WString WTabWidget::tabText(int index) const { return checkedItem(index, "tabText")->text(); }

void WTabWidget::setTabToolTip(int index, const WString& tip) {
  checkedItem(index, "setTabToolTip")->setToolTip(tip);
}

void WTabWidget::closeTab(int index) { menu_->close(checkedItem(index, "closeTab")); }

void WTabWidget::setInternalPathEnabled(const std::string& basePath) {
  menu_->setInternalPathEnabled(basePath);
}

}  // namespace Wt
