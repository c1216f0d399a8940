#include "painting/detail/WidgetPainting.h"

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

}  // namespace

std::unique_ptr<WidgetPainting> createWidgetPainting(RenderMethod, const WLength& width,
                                                     const WLength& height) {
  return std::make_unique<InlineSvg>(width, height);
}

}  // namespace Wt::detail
