#include <Wt/WContainerWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WPopupWidget.h>

#include <utility>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "widgets/detail/Adoption.h"

namespace Wt {

namespace detail {

// The element of a popup: it holds the contents, names the anchor for the page's runtime
// and tells the server when the page hid it.
class PopupWindow : public WContainerWidget {
 public:
  explicit PopupWindow(WPopupWidget& popup) : popup_(popup) {
    hiddenByPage_.connect([this] {
      if (popup_.isHidden()) return;
      popup_.WCompositeWidget::setHidden(true);
      popup_.hidden_.emit();
    });
  }

  void changed() { repaint(); }

 protected:
  void createDomElement(dom::DomElement& element) override {
    WContainerWidget::createDomElement(element);
    element.setKind("popupwidget");
    element.addClass("Wt-popup");
    if (WWidget* anchor = popup_.anchor_.get()) {
      element.setAttribute(dom::attributes::anchor, anchor->id());
      if (popup_.orientation_ == Orientation::Horizontal)
        element.setAttribute(dom::attributes::beside, "");
    }
    if (popup_.transient_) {
      element.setAttribute(dom::attributes::transient, "");
      if (popup_.autoHideDelay_ > 0)
        element.setAttribute(dom::attributes::autohide, formatInt(popup_.autoHideDelay_));
    }
    if (!element.style("position")) element.setStyle("position", "fixed");
    if (!element.style("z-index")) element.setStyle("z-index", "1000");
    if (!element.style("left")) element.setStyle("left", "0");
    if (!element.style("top")) element.setStyle("top", "0");
  }

 private:
  WPopupWidget& popup_;
  JSignal<> hiddenByPage_{this, "hidden"};
};

}  // namespace detail

WPopupWidget::WPopupWidget(std::unique_ptr<WWidget> impl) {
  // Refused before anything is made: a constructor that throws destroys what it made.
  detail::checkOrLetGo(impl, [&] { checkParentless(impl.get()); });
  window_ = setNewImplementation<detail::PopupWindow>(*this);
  if (impl) window_->addWidget(std::move(impl));
  WCompositeWidget::setHidden(true);
}

WPopupWidget::~WPopupWidget() = default;

void WPopupWidget::repaintWindow() { window_->changed(); }

void WPopupWidget::setAnchorWidget(WWidget* anchorWidget, Orientation orientation) {
  anchor_ = anchorWidget;
  orientation_ = orientation;
  repaintWindow();
}

void WPopupWidget::setTransient(bool transient, int autoHideDelay) {
  transient_ = transient;
  autoHideDelay_ = autoHideDelay > 0 ? autoHideDelay : 0;
  repaintWindow();
}

void WPopupWidget::setHidden(bool hidden, const WAnimation& animation) {
  const bool wasHidden = isHidden();
  WCompositeWidget::setHidden(hidden, animation);
  if (wasHidden && !hidden) {
    // Placed again at the anchor, which may have moved since.
    repaintWindow();
    shown_.emit();
  }
}

}  // namespace Wt
