// Wt::WPaintedWidget, a widget whose contents a paintEvent() draws, with RenderMethod and
// PaintFlag.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WInteractWidget.h>

#include <memory>

namespace Wt {

class WPaintDevice;

/// How a painted widget's drawing reaches the page.
enum class RenderMethod {
  InlineSvgVml,  ///< an <svg> element in the page
  HtmlCanvas,    ///< a <canvas> the browser draws on
  PngImage,      ///< an image rendered by the server
};

/// How update() repaints.
enum class PaintFlag {
  Update = 0x1,  ///< draw on top of what is there instead of starting anew
};

W_DECLARE_OPERATORS_FOR_FLAGS(PaintFlag)

namespace detail {
class WidgetPainting;
}  // namespace detail

/// A widget that draws its contents with a WPainter: a subclass paints in paintEvent().
///
/// The widget needs a size in pixels (resize()). paintEvent() runs when the widget is
/// rendered, the first time and after every update(); several update() calls before the
/// next render paint once. A repaint sends the page the new drawing of this widget alone.
class WPaintedWidget : public WInteractWidget {
 public:
  /// Creates the widget.
  WPaintedWidget();
  /// Destroys the widget.
  ~WPaintedWidget() override;

  /// Sets the render method to use where the browser supports it (InlineSvgVml by default).
  void setPreferredMethod(RenderMethod method);
  /// Returns the preferred render method.
  RenderMethod preferredMethod() const { return preferredMethod_; }

  /// Asks for a repaint at the next render.
  void update(WFlags<PaintFlag> flags = {});

  /// Sets the size; the drawing is repainted at the new size.
  void resize(const WLength& width, const WLength& height) override;

 protected:
  /// Paints the contents on the device.
  virtual void paintEvent(WPaintDevice* paintDevice) = 0;

  /// Renders a <div> holding the drawing, painting it first when it is due.
  void createDomElement(dom::DomElement& element) override;

 private:
  RenderMethod preferredMethod_ = RenderMethod::InlineSvgVml;
  bool needsPaint_ = true;
  std::unique_ptr<detail::WidgetPainting> painting_;
};

}  // namespace Wt
