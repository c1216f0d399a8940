/*
 * Renders an image from a link with alternate text, optionally with clickable areas in an image
 * map. The map is created lazily by areaMap() on the first insert, and any change to it repaints
 * the image. The read accessors return empty results without creating a map. Without areas,
 * createDomElement draws a plain img. With areas, it draws a span that holds the img and the map.
 */
#include <Wt/WAbstractArea.h>
#include <Wt/WImage.h>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "widgets/detail/AreaMap.h"
#include "widgets/detail/Text.h"

namespace Wt {

WImage::WImage() { setInline(true); }

WImage::WImage(const WLink& link) : WImage() { link_ = link; }

WImage::WImage(const WLink& link, const WString& altText) : WImage(link) {
  alternateText_ = altText;
}

WImage::~WImage() = default;

void WImage::setImageLink(const WLink& link) { assignAndRepaint(link_, link); }

const WLink& WImage::imageLink() const { return link_; }

void WImage::setAlternateText(const WString& text) {
  // Unlike setImageLink, this always repaints, even when the text is the same.
  alternateText_ = text;
  repaint();
}

const WString& WImage::alternateText() const { return alternateText_; }

EventSignal<>& WImage::imageLoaded() { return eventSignal<NoClass>(dom::events::load); }

detail::AreaMap& WImage::areaMap() {
  // The callback repaints the image whenever the map's areas change.
  if (!areas_) areas_ = std::make_unique<detail::AreaMap>(*this, [this] { repaint(); });
  return *areas_;
}

void WImage::addArea(std::unique_ptr<WAbstractArea> area) {
  // Appends at the end. Before any map exists, the end is index 0.
  insertArea(areas_ ? areas_->count() : 0, std::move(area));
}

void WImage::insertArea(int index, std::unique_ptr<WAbstractArea> area) {
  areaMap().insert(index, std::move(area));
}

std::unique_ptr<WAbstractArea> WImage::removeArea(WAbstractArea* area) {
  // Without a map no area can belong to the image, so the result is nullptr.
  return areas_ ? areas_->remove(area) : nullptr;
}

WAbstractArea* WImage::area(int index) const { return areas_ ? areas_->at(index) : nullptr; }

std::vector<WAbstractArea*> WImage::areas() const {
  return areas_ ? areas_->areas() : std::vector<WAbstractArea*>{};
}

void WImage::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  // A map whose areas were all removed falls back to the plain img.
  if (!areas_ || areas_->count() == 0) {
    element.setTag("img");
    detail::renderLink(element, "src", link_);
    element.setAttribute("alt", alternateText_.toUTF8());
    return;
  }
  // An <img> holds nothing: the image and its map go into an inline block.
  element.setTag("span");
  element.setStyle("display", "inline-block");
  dom::DomElement image("img");
  detail::renderLink(image, "src", link_);
  image.setAttribute("alt", alternateText_.toUTF8());
  // The usemap reference is "#" plus the map's name, which ties this img to the map rendered next
  // to it.
  image.setAttribute("usemap", "#" + areas_->name());
  element.addChild(std::move(image));
  areas_->render(element);
}

}  // namespace Wt
