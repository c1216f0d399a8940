/*
 * Paints SVG and serves it as a resource: every drawing call is forwarded to a Writer built on
 * SvgDevice, which builds the document. done() copies the writer's finished document into
 * rendered_ under renderedMutex_ and then marks the resource changed, and handleRequest serves
 * that copy with an XML declaration in front. The constructor takes a first copy, so a request
 * before any painting gets the writer's initial document. setPainter keeps the painter both here
 * and in the writer.
 */
#include <Wt/Http/Response.h>
#include <Wt/WSvgImage.h>

#include "painting/detail/SvgDevice.h"

namespace Wt {

struct WSvgImage::Writer : detail::SvgDevice {
  using SvgDevice::SvgDevice;
};

WSvgImage::WSvgImage(const WLength& width, const WLength& height, bool paintUpdate)
    : width_(width),
      height_(height),
      paintUpdate_(paintUpdate),
      writer_(std::make_unique<Writer>(width, height, paintUpdate)) {
  // A first copy, so requests before the first painting have something to serve.
  rendered_ = writer_->document();
}

WSvgImage::~WSvgImage() { beingDeleted(); }

WFlags<PaintDeviceFeatureFlag> WSvgImage::features() const { return writer_->features(); }

void WSvgImage::setChanged(WFlags<PainterChangeFlag> flags) { writer_->setChanged(flags); }

void WSvgImage::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  writer_->drawArc(rect, startAngle, spanAngle);
}

void WSvgImage::drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth,
                          int imgHeight, const WRectF& sourceRect) {
  writer_->drawImage(rect, imageUri, imgWidth, imgHeight, sourceRect);
}

void WSvgImage::drawLine(double x1, double y1, double x2, double y2) {
  writer_->drawLine(x1, y1, x2, y2);
}

void WSvgImage::drawRect(const WRectF& rectangle) { writer_->drawRect(rectangle); }

void WSvgImage::drawPath(const WPainterPath& path) { writer_->drawPath(path); }

void WSvgImage::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags,
                         TextFlag textFlag, const WString& text, const WPointF* clipPoint) {
  writer_->drawText(rect, alignmentFlags, textFlag, text, clipPoint);
}

WTextItem WSvgImage::measureText(const WString& text, double maxWidth, bool wordWrap) {
  return writer_->measureText(text, maxWidth, wordWrap);
}

WFontMetrics WSvgImage::fontMetrics() { return writer_->fontMetrics(); }

// Both copies of the painter must agree, because the writer does the drawing.
void WSvgImage::setPainter(WPainter* painter) {
  painter_ = painter;
  writer_->setPainter(painter);
}

void WSvgImage::init() { writer_->init(); }

void WSvgImage::done() {
  writer_->done();
  {
    std::lock_guard lock(renderedMutex_);
    // The copy is made under the mutex, so a concurrent request sees either the old document or
    // the new one, never one half written.
    rendered_ = writer_->document();
  }
  WResource::setChanged();
}

std::string WSvgImage::rendered() const {
  std::lock_guard lock(renderedMutex_);
  return rendered_;
}

void WSvgImage::handleRequest(const Http::Request&, Http::Response& response) {
  // Copied under the lock, so no painting ending meanwhile changes the body mid-write.
  const std::string body = rendered();
  response.setMimeType("image/svg+xml");
  response.out() << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" << body;
}

}  // namespace Wt
