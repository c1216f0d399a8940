#include <Wt/WImage.h>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"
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
  alternateText_ = text;
  repaint();
}

const WString& WImage::alternateText() const { return alternateText_; }

EventSignal<>& WImage::imageLoaded() { return eventSignal<NoClass>(dom::events::load); }

void WImage::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("img");
  detail::renderLink(element, "src", link_);
  element.setAttribute("alt", alternateText_.toUTF8());
}

}  // namespace Wt
