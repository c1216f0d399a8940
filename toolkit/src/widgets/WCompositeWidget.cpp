#include <Wt/WCompositeWidget.h>
#include <Wt/WException.h>

#include "dom/DomElement.h"
#include "widgets/detail/WidgetTree.h"

namespace Wt {

WCompositeWidget::WCompositeWidget() = default;

WCompositeWidget::WCompositeWidget(std::unique_ptr<WWidget> implementation) {
  setImplementation(std::move(implementation));
}

WCompositeWidget::~WCompositeWidget() {
  // The parent lets go while the implementation, which the page shows, is still here.
  if (WWidget* p = parent()) p->childDestroyed(this);
  detail::WidgetTreeAccess::leave(*this);
  if (impl_) {
    clearParent(impl_.get());
    renderedAs_ = nullptr;
    impl_.reset();
  }
}

void WCompositeWidget::setImplementation(std::unique_ptr<WWidget> implementation) {
  if (implementation && implementation->parent()) {
    // Its parent owns it: letting it go cannot corrupt memory.
    (void)implementation.release();
    throw WException("setImplementation: the widget already has a parent");
  }
  // The tree indexes a composite widget under no id while it has an implementation (the
  // id is the implementation's): take it out under the id it has now.
  detail::WidgetTree* tree = detail::WidgetTreeAccess::treeOf(*this);
  if (tree) tree->erase(id(), this);
  if (impl_) {
    // Leaves while it is still shown in the composite's place, so the page loses it.
    widgetRemoved(impl_.get());
    renderedAs_ = nullptr;
    impl_.reset();
  }
  impl_ = std::move(implementation);
  renderedAs_ = impl_.get();
  if (impl_)
    widgetAdded(impl_.get());
  else if (tree)
    tree->byId.emplace(id(), this);
}

std::unique_ptr<WWidget> WCompositeWidget::takeImplementation() {
  if (!impl_) return nullptr;
  detail::WidgetTree* tree = detail::WidgetTreeAccess::treeOf(*this);
  widgetRemoved(impl_.get());
  std::unique_ptr<WWidget> old = std::move(impl_);
  renderedAs_ = nullptr;
  if (tree) tree->byId.emplace(id(), this);
  return old;
}

const std::string WCompositeWidget::id() const { return impl_ ? impl_->id() : WObject::id(); }

void WCompositeWidget::setId(const std::string& id) {
  if (impl_) impl_->setId(id);
}

void WCompositeWidget::setObjectName(const std::string& name) {
  if (impl_)
    impl_->setObjectName(name);
  else
    WObject::setObjectName(name);
}

std::string WCompositeWidget::objectName() const {
  return impl_ ? impl_->objectName() : WObject::objectName();
}

std::unique_ptr<WWidget> WCompositeWidget::removeWidget(WWidget* widget) {
  if (!impl_ || widget == impl_.get()) return nullptr;
  return impl_->removeWidget(widget);
}

void WCompositeWidget::setPositionScheme(PositionScheme scheme) {
  if (impl_) impl_->setPositionScheme(scheme);
}

PositionScheme WCompositeWidget::positionScheme() const {
  return impl_ ? impl_->positionScheme() : PositionScheme::Static;
}

void WCompositeWidget::setOffsets(const WLength& offset, WFlags<Side> sides) {
  if (impl_) impl_->setOffsets(offset, sides);
}

WLength WCompositeWidget::offset(Side side) const {
  return impl_ ? impl_->offset(side) : WLength::Auto;
}

void WCompositeWidget::resize(const WLength& width, const WLength& height) {
  if (impl_) impl_->resize(width, height);
}

WLength WCompositeWidget::width() const { return impl_ ? impl_->width() : WLength::Auto; }

WLength WCompositeWidget::height() const { return impl_ ? impl_->height() : WLength::Auto; }

void WCompositeWidget::setMinimumSize(const WLength& width, const WLength& height) {
  if (impl_) impl_->setMinimumSize(width, height);
}

WLength WCompositeWidget::minimumWidth() const {
  return impl_ ? impl_->minimumWidth() : WLength(0);
}

WLength WCompositeWidget::minimumHeight() const {
  return impl_ ? impl_->minimumHeight() : WLength(0);
}

void WCompositeWidget::setMaximumSize(const WLength& width, const WLength& height) {
  if (impl_) impl_->setMaximumSize(width, height);
}

WLength WCompositeWidget::maximumWidth() const {
  return impl_ ? impl_->maximumWidth() : WLength::Auto;
}

WLength WCompositeWidget::maximumHeight() const {
  return impl_ ? impl_->maximumHeight() : WLength::Auto;
}

void WCompositeWidget::setMargin(const WLength& margin, WFlags<Side> sides) {
  if (impl_) impl_->setMargin(margin, sides);
}

WLength WCompositeWidget::margin(Side side) const {
  return impl_ ? impl_->margin(side) : WLength(0);
}

void WCompositeWidget::setHidden(bool hidden, const WAnimation& animation) {
  if (impl_) impl_->setHidden(hidden, animation);
}

bool WCompositeWidget::isHidden() const { return impl_ && impl_->isHidden(); }

// The implementation asks its parent, this widget, for the ancestors' state: answer with the
// composite's own ancestors so that the question goes up the tree and not round in a circle.
bool WCompositeWidget::isVisible() const {
  return !isHidden() && (!parent() || parent()->isVisible());
}

void WCompositeWidget::setDisabled(bool disabled) {
  if (impl_) impl_->setDisabled(disabled);
}

bool WCompositeWidget::isDisabled() const { return impl_ && impl_->isDisabled(); }

bool WCompositeWidget::isEnabled() const {
  return !isDisabled() && (!parent() || parent()->isEnabled());
}

void WCompositeWidget::setStyleClass(const WString& styleClass) {
  if (impl_) impl_->setStyleClass(styleClass);
}

WString WCompositeWidget::styleClass() const { return impl_ ? impl_->styleClass() : WString(); }

void WCompositeWidget::addStyleClass(const WString& styleClass, bool force) {
  if (impl_) impl_->addStyleClass(styleClass, force);
}

void WCompositeWidget::removeStyleClass(const WString& styleClass, bool force) {
  if (impl_) impl_->removeStyleClass(styleClass, force);
}

bool WCompositeWidget::hasStyleClass(const WString& styleClass) const {
  return impl_ && impl_->hasStyleClass(styleClass);
}

void WCompositeWidget::setToolTip(const WString& text, TextFormat textFormat) {
  if (impl_) impl_->setToolTip(text, textFormat);
}

WString WCompositeWidget::toolTip() const { return impl_ ? impl_->toolTip() : WString(); }

void WCompositeWidget::setAttributeValue(const std::string& name, const WString& value) {
  if (impl_) impl_->setAttributeValue(name, value);
}

WString WCompositeWidget::attributeValue(const std::string& name) const {
  return impl_ ? impl_->attributeValue(name) : WString();
}

void WCompositeWidget::setInline(bool isInline) {
  if (impl_) impl_->setInline(isInline);
}

bool WCompositeWidget::isInline() const { return impl_ && impl_->isInline(); }

void WCompositeWidget::setFocus(bool focus) {
  if (impl_) impl_->setFocus(focus);
}

bool WCompositeWidget::hasFocus() const { return impl_ && impl_->hasFocus(); }

void WCompositeWidget::setTabIndex(int index) {
  if (impl_) impl_->setTabIndex(index);
}

int WCompositeWidget::tabIndex() const { return impl_ ? impl_->tabIndex() : 0; }

void WCompositeWidget::doJavaScript(const std::string& js) {
  if (impl_) impl_->doJavaScript(js);
}

// Only a composite without an implementation is rendered itself: as an empty placeholder.
void WCompositeWidget::createDomElement(dom::DomElement& element) {
  element.setTag("span");
  element.setId(id());
}

int WCompositeWidget::domChildCount() const { return impl_ ? 1 : 0; }

WWidget* WCompositeWidget::domChild(int index) const { return index == 0 ? impl_.get() : nullptr; }

void WCompositeWidget::childDestroyed(WWidget* child) {
  // The implementation was destroyed by someone else: let it go.
  if (child != impl_.get()) return;
  widgetRemoved(child);
  (void)impl_.release();
  renderedAs_ = nullptr;
}

}  // namespace Wt
