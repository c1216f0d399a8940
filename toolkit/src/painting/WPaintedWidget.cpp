#include <Wt/WAbstractArea.h>
#include <Wt/WPaintedWidget.h>

#include "core/detail/log.h"
#include "dom/DomElement.h"
#include "painting/detail/WidgetPainting.h"
#include "widgets/detail/AreaMap.h"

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
  if (areas_ && areas_->count() > 0) {
    // A transparent image over the drawing carries the image map.
    element.setStyle("position", "relative");
    dom::DomElement overlay("img");
    overlay.setAttribute("src",
                         "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///"
                         "yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    overlay.setAttribute("alt", "");
    overlay.setAttribute("usemap", "#" + areas_->name());
    overlay.setStyle("position", "absolute");
    overlay.setStyle("left", "0");
    overlay.setStyle("top", "0");
    overlay.setStyle("width", "100%");
    overlay.setStyle("height", "100%");
    element.addChild(std::move(overlay));
    areas_->render(element);
  }
}

void WPaintedWidget::addArea(std::unique_ptr<WAbstractArea> area) {
  insertArea(areas_ ? areas_->count() : 0, std::move(area));
}

void WPaintedWidget::insertArea(int index, std::unique_ptr<WAbstractArea> area) {
  if (!areas_) areas_ = std::make_unique<detail::AreaMap>(*this, [this] { repaint(); });
  areas_->insert(index, std::move(area));
}

std::unique_ptr<WAbstractArea> WPaintedWidget::removeArea(WAbstractArea* area) {
  return areas_ ? areas_->remove(area) : nullptr;
}

WAbstractArea* WPaintedWidget::area(int index) const {
  return areas_ ? areas_->at(index) : nullptr;
}

std::vector<WAbstractArea*> WPaintedWidget::areas() const {
  return areas_ ? areas_->areas() : std::vector<WAbstractArea*>{};
}

}  // namespace Wt
