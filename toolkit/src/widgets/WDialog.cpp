#include <Wt/WContainerWidget.h>
#include <Wt/WDialog.h>
#include <Wt/WText.h>
#include <Wt/WTheme.h>

#include <string>
#include <utility>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "widgets/detail/DialogLayer.h"
#include "widgets/detail/DialogWindow.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

namespace {

// Sets a style property unless the program set it on the widget already.
void defaultStyle(dom::DomElement& element, std::string_view property, std::string value) {
  if (!element.style(property)) element.setStyle(property, std::move(value));
}

}  // namespace

// --- the window ------------------------------------------------------------------------------

namespace detail {

DialogWindow::DialogWindow(WDialog& dialog)
    : dialog_(dialog),
      titleBar_(std::make_unique<WContainerWidget>()),
      contents_(std::make_unique<WContainerWidget>()),
      footer_(std::make_unique<WContainerWidget>()) {
  setThemeRole(DialogContent);
  titleBar_->setStyleClass("titlebar");
  titleBar_->setThemeRole(DialogTitleBar);
  contents_->setStyleClass("body");
  contents_->setThemeRole(DialogBody);
  footer_->setStyleClass("footer");
  footer_->setThemeRole(DialogFooter);
  for (WContainerWidget* part : {titleBar_.get(), contents_.get(), footer_.get()})
    widgetAdded(part);
}

DialogWindow::~DialogWindow() {
  // The parts go with the window; they must not tell it, half destroyed, that they leave.
  for (WContainerWidget* part : {titleBar_.get(), contents_.get(), footer_.get()})
    if (part) clearParent(part);
}

EventSignal<>& DialogWindow::escapePressed() { return eventSignal<NoClass>(dom::events::escape); }

std::vector<WWidget*> DialogWindow::children() const {
  return {titleBar_.get(), contents_.get(), footer_.get()};
}

WWidget* DialogWindow::domChild(int index) const {
  switch (index) {
    case 0:
      return titleBar_.get();
    case 1:
      return contents_.get();
    default:
      return footer_.get();
  }
}

void DialogWindow::childDestroyed(WWidget*) {
  // The parts are the window's own and only go with it (see ~DialogWindow).
}

void DialogWindow::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("div");
  element.setKind("dialog");
  element.addClass("Wt-dialog");
  element.setAttribute("role", "dialog");
  element.setAttribute("tabindex", "-1");
  if (dialog_.caption_) element.setAttribute("aria-labelledby", dialog_.caption_->id());
  if (dialog_.modal_) {
    element.setAttribute("aria-modal", "true");
    element.setAttribute(dom::attributes::modal, "");
  }
  if (dialog_.movable_) element.setAttribute(dom::attributes::movable, "");
  if (dialog_.resizable_) {
    element.setAttribute(dom::attributes::resizable, "");
    defaultStyle(element, "resize", "both");
    defaultStyle(element, "overflow", "auto");
  }
  // Centred in the window until the user moves it, by auto margins between sides at 0, at
  // its contents' size; the layer gives the stacking order. (Centred from a left of 50%, it
  // could never be wider than half the window, half a phone's.)
  defaultStyle(element, "position", "fixed");
  for (const std::string side : {"top", "right", "bottom", "left"}) {
    defaultStyle(element, side, "0");
    defaultStyle(element, "margin-" + side, "auto");
  }
  defaultStyle(element, "width", "fit-content");
  defaultStyle(element, "height", "fit-content");
  // Its look (background, border, shadow, the parts' padding) is the theme's. A long text
  // wraps at half a wide window, and fills all but a margin of a narrow one.
  defaultStyle(element, "min-width", "12em");
  defaultStyle(element, "max-width", "max(50vw, min(100vw - 2em, 36em))");
  defaultStyle(element, "max-height", "calc(100vh - 2em)");
  element.setStyle("z-index", formatInt(dialogZIndex(dialog_.stackOrder_)));
}

void DialogWindow::styleChildElement(const WWidget& child, dom::DomElement& element) const {
  if (&child == titleBar_.get()) {
    defaultStyle(element, "user-select", "none");
    if (dialog_.movable_) defaultStyle(element, "cursor", "move");
  }
}

}  // namespace detail

// --- WDialog ---------------------------------------------------------------------------------

WDialog::WDialog() : WDialog(WString()) {}

WDialog::WDialog(const WString& windowTitle) {
  window_ = setNewImplementation<detail::DialogWindow>(*this);
  WContainerWidget* bar = window_->titleBar();
  caption_ = bar->addNew<WText>(windowTitle, TextFormat::Plain);
  caption_->setStyleClass("Wt-dialog-caption");
  closeIcon_ = bar->addNew<WText>(WString::fromUTF8("\u00d7"), TextFormat::Plain);
  closeIcon_->setStyleClass("closeicon");
  closeIcon_->setThemeRole(DialogCloseIcon);
  closeIcon_->setToolTip("Close");  // its place at the end of the title bar is the theme's
  closeIcon_->setHidden(true);
  closeIcon_->clicked().connect([this] {
    if (closable_) reject();
  });
  window_->resizedByUser().connect([this](int width, int height) { userResized(width, height); });
  WCompositeWidget::setHidden(true);
  if (detail::DialogLayer* layer = detail::DialogLayer::current()) layer->add(*this);
}

WDialog::~WDialog() {
  if (detail::DialogLayer* l = layer()) l->remove(*this);
}

detail::DialogLayer* WDialog::layer() const { return dynamic_cast<detail::DialogLayer*>(parent()); }

WContainerWidget* WDialog::titleBar() const { return window_->titleBar(); }

WContainerWidget* WDialog::contents() const { return window_->contents(); }

WContainerWidget* WDialog::footer() const { return window_->footer(); }

void WDialog::updateWindow() { window_->update(); }

void WDialog::setWindowTitle(const WString& title) {
  if (caption_) caption_->setText(title);
}

WString WDialog::windowTitle() const { return caption_ ? caption_->text() : WString(); }

void WDialog::setTitleBarEnabled(bool enabled) { titleBar()->setHidden(!enabled); }

bool WDialog::isTitleBarEnabled() const { return !titleBar()->isHidden(); }

void WDialog::done(DialogCode r) {
  result_ = r;
  hide();
  finished_.emit(r);
}

void WDialog::accept() { done(DialogCode::Accepted); }

void WDialog::reject() { done(DialogCode::Rejected); }

void WDialog::rejectWhenEscapePressed(bool enable) {
  escapeRejects_ = enable;
  if (!enable || escapeConnected_) return;
  escapeConnected_ = true;
  window_->escapePressed().connect([this] {
    if (escapeRejects_ && !isHidden()) reject();
  });
}

void WDialog::setModal(bool modal) {
  if (modal_ == modal) return;
  modal_ = modal;
  updateWindow();
  if (detail::DialogLayer* l = layer()) l->changed();
}

void WDialog::setClosable(bool closable) {
  closable_ = closable;
  if (closeIcon_) closeIcon_->setHidden(!closable);
}

void WDialog::setResizable(bool resizable) {
  if (resizable_ == resizable) return;
  resizable_ = resizable;
  updateWindow();
}

void WDialog::setMovable(bool movable) {
  if (movable_ == movable) return;
  movable_ = movable;
  updateWindow();
  // The title bar's cursor follows (the window styles it).
  if (titleBar()->isRendered()) detail::Renderer::markDirty(*titleBar());
}

void WDialog::setHidden(bool hidden, const WAnimation& animation) {
  detail::DialogLayer* l = layer();
  if (!hidden && !l) {
    // Made outside any session: it joins the layer of the application it is shown in.
    l = detail::DialogLayer::current();
    if (l && !parent()) l->add(*this);
  }
  const bool wasHidden = isHidden();
  WCompositeWidget::setHidden(hidden, animation);
  if (!l) return;
  if (!hidden) {
    l->raise(*this);
    // On top, it takes the focus, so that keys go to it (and Escape can reject it).
    if (wasHidden) setFocus(true);
  }
  if (wasHidden != hidden) l->changed();
}

void WDialog::userResized(int width, int height) {
  if (!resizable_ || width <= 0 || height <= 0) return;
  resize(WLength(width), WLength(height));
  resizedSignal_.emit(width, height);
}

}  // namespace Wt
