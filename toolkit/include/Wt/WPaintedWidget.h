// Wt::WPaintedWidget, a widget whose contents a paintEvent() draws, with RenderMethod and
// PaintFlag.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WJavaScript.h>

#include <memory>
#include <vector>

namespace Wt {

class WAbstractArea;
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
class AreaMap;
class WidgetPainting;
}  // namespace detail

/// A widget that draws its contents with a WPainter: a subclass paints in paintEvent().
///
/// The drawing has the widget's size in pixels (resize()); a widget without one (sized by a
/// layout, or by a relative length) paints at the size the page reports for it, again
/// whenever that changes. paintEvent() runs when the widget is rendered, the first time and
/// after every update(); several update() calls before the next render paint once. A
/// repaint sends the page the new drawing of this widget alone.
class WPaintedWidget : public WInteractWidget {
 public:
  /// Creates the widget.
  WPaintedWidget();
  /// Destroys the widget.
  ~WPaintedWidget() override;

  /// Sets the render method to use where the browser supports it (HtmlCanvas by default; a
  /// method this toolkit has no device for falls back to InlineSvgVml).
  void setPreferredMethod(RenderMethod method);
  /// Returns the preferred render method.
  RenderMethod preferredMethod() const { return preferredMethod_; }

  /// Asks for a repaint at the next render; with PaintFlag::Update, paintEvent() draws on top
  /// of the drawing there is (unless a whole repaint is asked for too).
  void update(WFlags<PaintFlag> flags = {});

  /// Sets the size; the drawing is repainted at the new size.
  void resize(const WLength& width, const WLength& height) override;

  /// Adds a clickable area on top of the drawing, after the others (where areas overlap,
  /// the one added first receives the event).
  void addArea(std::unique_ptr<WAbstractArea> area);
  /// Inserts a clickable area at index (0 to the number of areas); throws WException for
  /// another index.
  void insertArea(int index, std::unique_ptr<WAbstractArea> area);
  /// Takes an area out and gives it back (null when it is not this widget's).
  std::unique_ptr<WAbstractArea> removeArea(WAbstractArea* area);
  /// Returns the area at index, or null.
  WAbstractArea* area(int index) const;
  /// Returns the areas in order.
  std::vector<WAbstractArea*> areas() const;

 protected:
  /// Paints the contents on the device.
  virtual void paintEvent(WPaintDevice* paintDevice) = 0;

  /// Renders a <div> holding the drawing, painting it first when it is due.
  void createDomElement(dom::DomElement& element) override;

 private:
  RenderMethod preferredMethod_ = RenderMethod::HtmlCanvas;
  bool needsPaint_ = true;
  bool paintOnTop_ = false;  // the pending paint adds to the drawing there is
  std::unique_ptr<detail::WidgetPainting> painting_;
  std::unique_ptr<detail::AreaMap> areas_;  // the image map over the drawing
  int pageWidth_ = 0, pageHeight_ = 0;      // the size the page reported
  JSignal<int, int> resized_{this, "resized"};

  void pageSized(int width, int height);
};

}  // namespace Wt
