#include <Wt/WPaintedWidget.h>

#include "core/detail/log.h"
#include "dom/DomElement.h"
#include "painting/detail/WidgetPainting.h"

namespace Wt {

WPaintedWidget::WPaintedWidget() = default;

WPaintedWidget::~WPaintedWidget() = default;

void WPaintedWidget::setPreferredMethod(RenderMethod method) {
  if (preferredMethod_ == method) return;
  preferredMethod_ = method;
  update();
}

void WPaintedWidget::update(WFlags<PaintFlag>) {
  needsPaint_ = true;
  repaint();
}

void WPaintedWidget::resize(const WLength& width, const WLength& height) {
  const bool changed = width != this->width() || height != this->height();
  WInteractWidget::resize(width, height);
  if (changed) update();
}

void WPaintedWidget::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("div");
  if (needsPaint_ || !painting_) {
    // A new surface for every paint: the size or the method may have changed since the last.
    painting_ = detail::createWidgetPainting(preferredMethod_, width(), height());
    needsPaint_ = false;
    // paintEvent() makes its own painters; each one that ends finishes the drawing so far.
    WPaintDevice& device = painting_->device();
    detail::logged("a painted widget's paintEvent", [&] { paintEvent(&device); });
  }
  painting_->render(element);
}

}  // namespace Wt
