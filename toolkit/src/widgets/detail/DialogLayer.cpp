/*
 * Keeps an application's dialogs and floating popups as children of one layer element, without
 * owning them. Each dialog gets a stack order from an increasing counter when it is added or
 * raised, and dialogZIndex turns that order into its z-index. topModal picks the shown modal
 * dialog with the highest order, and both blocks and the cover built in createDomElement follow
 * it. The page's child order is the dialogs in joining order, then the popups still parented here.
 */
#include "widgets/detail/DialogLayer.h"

#include <Wt/WApplication.h>
#include <Wt/WDialog.h>
#include <Wt/WPopupMenu.h>

#include <algorithm>
#include <string>

#include "core/detail/ReleaseScope.h"
#include "dom/DomElement.h"
#include "widgets/detail/FloatingPopups.h"
#include "widgets/detail/PageState.h"

namespace Wt::detail {

// Dialogs take odd values and the cover takes the even value just below: order 3 gives 1007, and
// its cover 1006.
int dialogZIndex(int stackOrder) { return 1001 + 2 * stackOrder; }

DialogLayer::DialogLayer() = default;

DialogLayer::~DialogLayer() {
  // The dialogs belong to the program, which may keep them after the application is gone:
  // they must not point into it any more. They stay alive, free for any thread once they are
  // out whole, not taken to go with the application being destroyed.
  ReleaseScope release(ReleaseScope::Inside::Staying);
  while (!dialogs_.empty()) remove(*dialogs_.back());
  // Popups are only observed, so each one still parented here is detached from the tree before the
  // list is dropped.
  for (WWidget* popup : popups()) widgetRemoved(popup);
  popups_.clear();
}

DialogLayer* DialogLayer::current() {
  WApplication* app = WApplication::instance();
  return app ? of(*app) : nullptr;
}

DialogLayer* DialogLayer::of(WApplication& app) { return dialogLayerOf(app); }

void DialogLayer::add(WDialog& dialog) {
  // A dialog already in the layer keeps its order; only raise() moves it up.
  if (dialog.parent() == this) return;
  dialogs_.push_back(&dialog);
  dialog.stackOrder_ = ++nextOrder_;
  widgetAdded(&dialog);
}

void DialogLayer::raise(WDialog& dialog) {
  // A dialog whose order equals the counter is already on top, so nothing is repainted.
  if (dialog.parent() != this || dialog.stackOrder_ == nextOrder_) return;
  dialog.stackOrder_ = ++nextOrder_;
  dialog.updateWindow();
  // The layer repaints so that the cover's z-index follows a raised modal dialog.
  repaint();
}

void DialogLayer::changed() { repaint(); }

const WDialog* DialogLayer::topModal() const {
  const WDialog* top = nullptr;
  for (const WDialog* dialog : dialogs_)
    if (dialog->isModal() && !dialog->isHidden() &&
        (!top || dialog->stackOrder_ > top->stackOrder_))
      top = dialog;
  return top;
}

bool DialogLayer::blocks(const WWidget& widget) const {
  const WDialog* top = topModal();
  if (!top) return false;
  const WWidget* inLayer = &widget;
  while (inLayer && inLayer->parent() != this) inLayer = inLayer->parent();
  if (!inLayer) return true;  // in the root, beneath every dialog
  // A popup floats above every dialog, where the user can reach it.
  const auto* dialog = dynamic_cast<const WDialog*>(inLayer);
  // Blocked only inside a dialog stacked under the top modal one; that dialog, higher ones and
  // popups (the cast gives null) stay reachable.
  return dialog && dialog->stackOrder_ < top->stackOrder_;
}

std::vector<WWidget*> DialogLayer::children() const {
  std::vector<WWidget*> out(dialogs_.begin(), dialogs_.end());
  const std::vector<WWidget*> floating = popups();
  out.insert(out.end(), floating.begin(), floating.end());
  return out;
}

std::vector<WWidget*> DialogLayer::popups() const {
  std::vector<WWidget*> out;
  for (const auto& popup : popups_)
    if (popup && popup->parent() == this) out.push_back(popup.get());
  return out;
}

WWidget* DialogLayer::domChild(int index) const {
  const auto i = static_cast<std::size_t>(index);
  if (i < dialogs_.size()) return dialogs_[i];
  // Indexes past the dialogs count into the live popups: with two dialogs, index 3 is the second
  // popup.
  return popups()[i - dialogs_.size()];
}

void DialogLayer::addPopup(WWidget& popup) {
  if (popup.parent()) return;  // the layer's already, or placed by the program
  // Dropping null entries and any earlier entry for the same popup keeps each popup listed once.
  std::erase_if(popups_, [&popup](const auto& p) { return !p || p.get() == &popup; });
  popups_.emplace_back(&popup);
  widgetAdded(&popup);
}

void DialogLayer::removePopup(WWidget& popup) {
  // Checked before erasing, because a popup moved elsewhere belongs to its new parent's tree.
  const bool mine = popup.parent() == this;
  std::erase_if(popups_, [&popup](const auto& p) { return !p || p.get() == &popup; });
  if (mine) widgetRemoved(&popup);
}

bool releaseFloatingPopup(WWidget& widget) {
  auto* layer = dynamic_cast<DialogLayer*>(widget.parent());
  if (!layer) return false;
  // Only a listed popup is released; a dialog whose parent is the layer gives false.
  const bool floating = std::any_of(layer->popups_.begin(), layer->popups_.end(),
                                    [&widget](const auto& p) { return p.get() == &widget; });
  if (floating) layer->removePopup(widget);
  return floating;
}

void DialogLayer::styleChildElement(const WWidget& child, dom::DomElement& element) const {
  // Only popup menus style their element; dialogs stay as they were built.
  if (const auto* popup = dynamic_cast<const WPopupMenu*>(&child)) popup->styleFloating(element);
}

void DialogLayer::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("div");
  element.addClass("Wt-dialog-layer");
  dom::DomElement cover("div");
  cover.setId(id() + "_cover");
  cover.addClass("Wt-dialogcover");
  // With top order 2, the dialog sits at 1005 and the cover at 1004, between it and the lower
  // dialogs.
  if (const WDialog* top = topModal())
    cover.setStyle("z-index", std::to_string(dialogZIndex(top->stackOrder_) - 1));
  else
    cover.setHidden(true);
  element.addChild(std::move(cover));
}

void DialogLayer::childDestroyed(WWidget* child) {
  // Dialogs are searched first; a child in neither list is ignored.
  if (auto it = std::find(dialogs_.begin(), dialogs_.end(), child); it != dialogs_.end()) {
    dialogs_.erase(it);
    widgetRemoved(child);
  } else if (std::erase_if(popups_, [child](const auto& p) { return p.get() == child; })) {
    widgetRemoved(child);  // compared, not cast: child is half destroyed
  }
}

void DialogLayer::remove(WDialog& dialog) {
  auto it = std::find(dialogs_.begin(), dialogs_.end(), &dialog);
  // A dialog not in the layer is left alone, so removing it twice does nothing.
  if (it == dialogs_.end()) return;
  dialogs_.erase(it);
  widgetRemoved(&dialog);
}

}  // namespace Wt::detail
