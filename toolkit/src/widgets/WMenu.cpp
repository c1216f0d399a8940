#include <Wt/WAnchor.h>
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WStackedWidget.h>

#include <algorithm>
#include <string>
#include <utility>

#include "dom/DomElement.h"
#include "widgets/detail/Adoption.h"

namespace Wt {

namespace {

// The list the items are in.
class MenuList : public WContainerWidget {
 protected:
  void createDomElement(dom::DomElement& element) override {
    WContainerWidget::createDomElement(element);
    element.setTag("ul");
  }
};

// A base path with one leading and one trailing slash.
std::string basePathOf(const std::string& path) {
  std::string out = "/";
  for (char c : path)
    if (c != '/' || out.back() != '/') out += c;
  if (out.back() != '/') out += '/';
  return out;
}

}  // namespace

WMenu::WMenu() : WMenu(nullptr) {}

WMenu::WMenu(WStackedWidget* contentsStack) : contentsStack_(contentsStack) {
  ul_ = setNewImplementation<MenuList>();
  ul_->setStyleClass("Wt-menu nav");
}

WMenu::~WMenu() = default;

WMenuItem* WMenu::addItem(const WString& label, std::unique_ptr<WWidget> contents,
                          ContentLoading policy) {
  detail::checkOrLetGo(contents, [&] { checkContents(contents.get()); });
  return addItem(std::make_unique<WMenuItem>(label, std::move(contents), policy));
}

WMenuItem* WMenu::addItem(std::unique_ptr<WMenuItem> item) {
  return insertItem(count(), std::move(item));
}

void WMenu::checkContents(const WWidget* contents) const {
  checkAdoptable(contents);
  if (WStackedWidget* stack = contentsStack_.get()) stack->checkNotWithin(contents);
}

void WMenu::checkItem(const WMenuItem* item) const {
  if (!item) return;
  checkAdoptable(item);
  if (item->ownedContents_) checkContents(item->ownedContents_.get());
}

WMenuItem* WMenu::insertItem(int index, std::unique_ptr<WMenuItem> item) {
  if (!item) return nullptr;
  detail::checkOrLetGo(item, [&] { checkItem(item.get()); });
  WMenuItem* added = ul_->insertWidget(std::clamp(index, 0, count()), std::move(item));
  itemAdded(added);
  return added;
}

void WMenu::setItemRole(ItemRole role) {
  itemRole_ = role;
  if (role == ItemRole::Tab) ul_->setAttributeValue("role", "tablist");
  if (role == ItemRole::MenuItem) ul_->setAttributeValue("role", "menu");
  for (int i = 0; i < count(); ++i) itemAt(i)->renderSelected(itemAt(i) == currentItem());
}

void WMenu::itemAdded(WMenuItem* item) {
  item->menu_ = this;
  item->updateLink();
  WStackedWidget* stack = contentsStack_.get();
  if (stack && item->ownedContents_) {
    if (item->loadPolicy_ == ContentLoading::Lazy) {
      item->stackWidget_ = stack->addNew<WContainerWidget>();
    } else {
      item->stackWidget_ = item->ownedContents_.get();
      stack->addWidget(std::move(item->ownedContents_));
    }
  }
  // The first selectable item becomes current, quietly: nobody chose it.
  if (!currentItem() && item->isSelectable()) {
    current_ = item;
    item->renderSelected(true);
    showContents(item);
  } else {
    item->renderSelected(false);  // its role and state for assistive technology
  }
  // An item added once the menu follows the internal path may be the one it names (a
  // bookmarked page).
  if (internalPathEnabled_ && item->internalPathEnabled() && pathConnection_.isConnected())
    if (WApplication* app = WApplication::instance()) internalPathChanged(app->internalPath());
}

std::unique_ptr<WMenuItem> WMenu::removeItem(WMenuItem* item) {
  const int index = indexOf(item);
  if (index < 0) return nullptr;
  const bool wasCurrent = current_.get() == item;
  if (wasCurrent) {
    item->renderSelected(false);
    current_.reset();
  }
  // The contents go back to the item, which owns them again.
  if (WWidget* shown = item->stackWidget_.get()) {
    WWidget* contents = item->contents_.get();
    if (shown == contents) {
      item->ownedContents_ = shown->removeFromParent();
    } else {
      auto* holder = static_cast<WContainerWidget*>(shown);
      if (contents && holder->indexOf(contents) >= 0)
        item->ownedContents_ = holder->removeWidget(contents);
      holder->removeFromParent();
    }
    item->stackWidget_.reset();
  }
  std::unique_ptr<WMenuItem> removed = ul_->removeWidget(item);
  removed->menu_.reset();
  removed->updateLink();
  // The items after it moved up one: the nearest after it is now at index.
  if (wasCurrent) passCurrentOn(index, index - 1);
  return removed;
}

void WMenu::checkIndex(int index, const char* what) const {
  if (index < 0 || index >= count())
    throw WException(std::string("WMenu::") + what + ": index " + std::to_string(index) +
                     " is out of range for a menu of " + std::to_string(count()) + " items");
}

void WMenu::select(int index) {
  checkIndex(index, "select");
  select(itemAt(index));
}

void WMenu::select(WMenuItem* item) {
  if (!item || indexOf(item) < 0 || !item->isSelectable()) return;
  if (current_.get() == item) return;
  if (WMenuItem* old = current_.get()) old->renderSelected(false);
  current_ = item;
  item->renderSelected(true);
  showContents(item);
  if (internalPathEnabled_ && item->internalPathEnabled() && !followingPath_)
    if (WApplication* app = WApplication::instance()) app->setInternalPath(item->internalPath());
  itemSelected_.emit(item);
}

void WMenu::showContents(WMenuItem* item) {
  WStackedWidget* stack = contentsStack_.get();
  WWidget* shown = item->stackWidget_.get();
  if (!stack || !shown || stack->indexOf(shown) < 0) return;
  if (item->ownedContents_)
    static_cast<WContainerWidget*>(shown)->addWidget(std::move(item->ownedContents_));
  stack->setCurrentWidget(shown);
  // Hidden when no item was left to be current (hideContents()), it may be current still.
  shown->setHidden(false);
}

void WMenu::close(int index) {
  checkIndex(index, "close");
  close(itemAt(index));
}

void WMenu::close(WMenuItem* item) {
  const int index = indexOf(item);
  if (index < 0) return;
  item->hide();
  if (current_.get() == item) {
    // A slot of itemSelected() may destroy the menu or the item.
    const Core::observing_ptr<WMenu> self(this);
    const Core::observing_ptr<WMenuItem> closed(item);
    passCurrentOn(index + 1, index - 1);
    if (!self || !closed) return;
  }
  itemClosed_.emit(item);
}

bool WMenu::canTakeOver(const WMenuItem* item) {
  return item && !item->isHidden() && !item->isDisabled() && item->isSelectable();
}

void WMenu::passCurrentOn(int after, int before) {
  // The nearest item the user could select takes over: the first after the one that went,
  // else the last before it. With none, no item is current and no contents are shown.
  WMenuItem* next = nullptr;
  for (int i = after; i < count() && !next; ++i)
    if (canTakeOver(itemAt(i))) next = itemAt(i);
  for (int i = before; i >= 0 && !next; --i)
    if (canTakeOver(itemAt(i))) next = itemAt(i);
  if (next) {
    select(next);
    return;
  }
  if (WMenuItem* old = current_.get()) old->renderSelected(false);
  current_.reset();
  hideContents();
}

void WMenu::hideContents() {
  // The stack keeps a current child; when it is one of this menu's, it is hidden until an
  // item is selected again (showContents() shows it). A stack shared with other menus may
  // show another's contents, which stay.
  WStackedWidget* stack = contentsStack_.get();
  WWidget* shown = stack ? stack->currentWidget() : nullptr;
  if (!shown) return;
  for (WMenuItem* item : items())
    if (item->stackWidget_.get() == shown) {
      shown->setHidden(true);
      return;
    }
}

void WMenu::setItemHidden(int index, bool hidden) {
  checkIndex(index, "setItemHidden");
  itemAt(index)->setHidden(hidden);
}

void WMenu::setItemDisabled(int index, bool disabled) {
  checkIndex(index, "setItemDisabled");
  WMenuItem* item = itemAt(index);
  item->setDisabled(disabled);
  item->anchor()->toggleStyleClass("disabled", disabled);
}

WMenuItem* WMenu::currentItem() const {
  WMenuItem* item = current_.get();
  return item && indexOf(item) >= 0 ? item : nullptr;
}

int WMenu::currentIndex() const { return indexOf(currentItem()); }

int WMenu::count() const { return ul_->count(); }

WMenuItem* WMenu::itemAt(int index) const { return dynamic_cast<WMenuItem*>(ul_->widget(index)); }

int WMenu::indexOf(WMenuItem* item) const { return item ? ul_->indexOf(item) : -1; }

std::vector<WMenuItem*> WMenu::items() const {
  std::vector<WMenuItem*> out;
  for (int i = 0; i < count(); ++i)
    if (WMenuItem* item = itemAt(i)) out.push_back(item);
  return out;
}

void WMenu::setInternalPathEnabled(const std::string& basePath) {
  if (!basePath.empty()) basePath_ = basePathOf(basePath);
  internalPathEnabled_ = true;
  for (WMenuItem* item : items()) item->updateLink();
  connectInternalPath();
}

void WMenu::setInternalBasePath(const std::string& basePath) {
  basePath_ = basePathOf(basePath);
  for (WMenuItem* item : items()) item->updateLink();
  if (internalPathEnabled_)
    if (WApplication* app = WApplication::instance()) internalPathChanged(app->internalPath());
}

void WMenu::sessionChanged() {
  if (internalPathEnabled_) connectInternalPath();
}

void WMenu::connectInternalPath() {
  if (pathConnection_.isConnected()) return;
  WApplication* app = WApplication::instance();
  if (!app) return;
  pathConnection_ = app->internalPathChanged().connect(
      this, [this](const std::string& path) { internalPathChanged(path); });
  internalPathChanged(app->internalPath());
}

void WMenu::internalPathChanged(const std::string& path) {
  if (!internalPathEnabled_) return;
  WMenuItem* match = nullptr;
  std::string withSlash = path;
  if (withSlash.empty() || withSlash.back() != '/') withSlash += '/';
  if (withSlash == basePath_) {
    // The base path itself stands for the first item.
    for (WMenuItem* item : items())
      if (item->isSelectable() && !item->isHidden()) {
        match = item;
        break;
      }
  } else if (path.compare(0, basePath_.size(), basePath_) == 0) {
    const std::string rest = path.substr(basePath_.size());
    const std::string component = rest.substr(0, rest.find('/'));
    for (WMenuItem* item : items())
      if (item->internalPathEnabled() && item->pathComponent() == component) {
        match = item;
        break;
      }
  }
  if (!match) return;
  // A slot of itemSelected() may destroy the menu.
  const Core::observing_ptr<WMenu> self(this);
  const bool following = followingPath_;
  followingPath_ = true;
  try {
    select(match);
  } catch (...) {
    if (self) followingPath_ = following;
    throw;
  }
  if (self) followingPath_ = following;
}

}  // namespace Wt
