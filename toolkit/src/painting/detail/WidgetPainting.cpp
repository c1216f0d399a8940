#include "painting/detail/WidgetPainting.h"

#include <Wt/WCanvasPaintDevice.h>

#include "dom/DomElement.h"
#include "painting/detail/SvgDevice.h"

namespace Wt::detail {

WidgetPainting::~WidgetPainting() = default;

namespace {

// A new surface for every paint, adding up what every painter of one paintEvent() draws.
class InlineSvg final : public WidgetPainting {
 public:
  InlineSvg(const WLength& width, const WLength& height) : device_(width, height, true) {}
  WPaintDevice& device() override { return device_; }
  void render(dom::DomElement& element) const override {
    // The device's own writer escaped every text and attribute it wrote.
    element.setMarkup(device_.document());
  }
  RenderMethod method() const override { return RenderMethod::InlineSvgVml; }

 private:
  SvgDevice device_;
};

// A <canvas> the page's runtime draws on, from the operations every painter of one
// paintEvent() recorded.
class HtmlCanvas final : public WidgetPainting {
 public:
  HtmlCanvas(const WLength& width, const WLength& height) : device_(width, height, true) {}
  WPaintDevice& device() override { return device_; }
  void render(dom::DomElement& element) const override {
    dom::DomElement canvas;
    canvas.setId(element.id() + "-canvas");
    device_.renderCanvas(canvas);
    canvas.setStyle("display", "block");
    element.addChild(std::move(canvas));
  }
  RenderMethod method() const override { return RenderMethod::HtmlCanvas; }

 private:
  WCanvasPaintDevice device_;
};

}  // namespace

std::unique_ptr<WidgetPainting> createWidgetPainting(RenderMethod method, const WLength& width,
                                                     const WLength& height) {
  if (method == RenderMethod::HtmlCanvas) return std::make_unique<HtmlCanvas>(width, height);
  return std::make_unique<InlineSvg>(width, height);
}

}  // namespace Wt::detail
