/*
 * Gives every paint device a rectangle drawing that turns the rectangle into a path and passes it
 * to drawPath.
 */
#include <Wt/WPaintDevice.h>
#include <Wt/WPainterPath.h>
#include <Wt/WVectorImage.h>

namespace Wt {

WPaintDevice::~WPaintDevice() = default;

void WPaintDevice::drawRect(const WRectF& rectangle) {
  WPainterPath path;
  path.addRect(rectangle);
  drawPath(path);
}

WVectorImage::~WVectorImage() = default;

}  // namespace Wt
