#include <Wt/WAbstractArea.h>
#include <Wt/WPaintedWidget.h>

#include <algorithm>

#include "core/detail/log.h"
#include "dom/DomElement.h"
#include "painting/detail/WidgetPainting.h"
#include "widgets/detail/AreaMap.h"

namespace Wt {

namespace {

// Whether a length gives the drawing its size by itself (else the page reports it).
bool givesSize(const WLength& length) {
  switch (length.unit()) {
    case LengthUnit::Percentage:
    case LengthUnit::ViewportWidth:
    case LengthUnit::ViewportHeight:
    case LengthUnit::ViewportMin:
    case LengthUnit::ViewportMax:
      return false;
    default:
      return !length.isAuto();
  }
}

// Browsers report a size of any number; a drawing stays within this.
constexpr int kMaxPageSize = 16384;

}  // namespace

WPaintedWidget::WPaintedWidget() { resized_.connect(this, &WPaintedWidget::pageSized); }

void WPaintedWidget::pageSized(int width, int height) {
  width = std::clamp(width, 0, kMaxPageSize);
  height = std::clamp(height, 0, kMaxPageSize);
  if (width == pageWidth_ && height == pageHeight_) return;
  pageWidth_ = width;
  pageHeight_ = height;
  if (!givesSize(this->width()) || !givesSize(this->height())) update();
}

WPaintedWidget::~WPaintedWidget() = default;

void WPaintedWidget::setPreferredMethod(RenderMethod method) {
  if (preferredMethod_ == method) return;
  preferredMethod_ = method;
  update();
}

void WPaintedWidget::update(WFlags<PaintFlag> flags) {
  const bool onTop = flags.test(PaintFlag::Update);
  paintOnTop_ = needsPaint_ ? paintOnTop_ && onTop : onTop;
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
  const bool fixedWidth = givesSize(width()), fixedHeight = givesSize(height());
  const bool sizedByPage = !fixedWidth || !fixedHeight;
  if (needsPaint_ || !painting_) {
    // A new surface for every whole paint: the size or the method may have changed.
    if (!painting_ || !paintOnTop_)
      painting_ =
          detail::createWidgetPainting(preferredMethod_, fixedWidth ? width() : WLength(pageWidth_),
                                       fixedHeight ? height() : WLength(pageHeight_));
    needsPaint_ = paintOnTop_ = false;
    // paintEvent() makes its own painters; each one that ends finishes the drawing so far.
    WPaintDevice& device = painting_->device();
    detail::logged("a painted widget's paintEvent", [&] { paintEvent(&device); });
  }
  painting_->render(element);
  if (sizedByPage) {
    // The page reports the size the element gets; the drawing lies over the element, so
    // that it never changes that size itself.
    element.setKind("painted");
    if (!element.style("position")) element.setStyle("position", "relative");  // else placed
    element.setStyle("overflow", "hidden");
    if (element.contentKind() == dom::ContentKind::Markup)
      element.setMarkup("<div style=\"position:absolute;left:0;top:0\">" + element.content() +
                        "</div>");
  }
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
