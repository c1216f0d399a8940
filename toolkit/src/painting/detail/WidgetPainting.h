// What a painted widget draws on, chosen by render method: a paint device and the way its
// finished drawing goes into the widget's element. A device of another kind plugs in through
// createWidgetPainting() alone.
#pragma once

#include <Wt/WLength.h>
#include <Wt/WPaintedWidget.h>

#include <memory>

namespace Wt {
class WPaintDevice;
namespace dom {
class DomElement;
}  // namespace dom
}  // namespace Wt

namespace Wt::detail {

/// A painted widget's drawing surface.
class WidgetPainting {
 public:
  virtual ~WidgetPainting();
  /// Returns the device the widget paints on.
  virtual WPaintDevice& device() = 0;
  /// Puts the last finished drawing into the widget's element (a <div>).
  virtual void render(dom::DomElement& element) const = 0;
  /// Returns the render method this surface serves.
  virtual RenderMethod method() const = 0;
};

/// Returns the surface for a widget of the given pixel size that prefers method; a method
/// without a surface of its own falls back to inline SVG.
std::unique_ptr<WidgetPainting> createWidgetPainting(RenderMethod method, const WLength& width,
                                                     const WLength& height);

}  // namespace Wt::detail
