#include "painting/detail/WidgetPainting.h"

#include <Wt/WCanvasPaintDevice.h>

#include "core/detail/base64.h"
#include "dom/DomElement.h"
#include "painting/detail/RasterDevice.h"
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

// An image rasterised on the server, for browsers without a canvas: the PNG goes into the
// page as a data: URI, so that the drawing and the element that shows it change together.
class PngImage final : public WidgetPainting {
 public:
  PngImage(const WLength& width, const WLength& height) : device_(width, height) {}
  WPaintDevice& device() override { return device_; }
  void render(dom::DomElement& element) const override {
    dom::DomElement image("img");
    image.setId(element.id() + "-png");
    image.setAttribute("src", "data:image/png;base64," + Wt::detail::base64Encode(device_.png()));
    image.setAttribute("width", std::to_string(device_.pixelWidth()));
    image.setAttribute("height", std::to_string(device_.pixelHeight()));
    image.setAttribute("alt", "");
    image.setStyle("display", "block");
    element.addChild(std::move(image));
  }
  RenderMethod method() const override { return RenderMethod::PngImage; }

 private:
  painting::detail::RasterDevice device_;
};

}  // namespace

std::unique_ptr<WidgetPainting> createWidgetPainting(RenderMethod method, const WLength& width,
                                                     const WLength& height) {
  if (method == RenderMethod::HtmlCanvas) return std::make_unique<HtmlCanvas>(width, height);
  if (method == RenderMethod::PngImage) {
    // A size the raster cannot have (none yet, or beyond its limit) is drawn as SVG instead.
    const double w = width.toPixels(), h = height.toPixels();
    if (!width.isAuto() && !height.isAuto() && w >= 1 && h >= 1 && w <= 8192 && h <= 8192)
      return std::make_unique<PngImage>(width, height);
  }
  return std::make_unique<InlineSvg>(width, height);
}

}  // namespace Wt::detail
