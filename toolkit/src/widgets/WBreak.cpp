/*
 * An inline widget rendered as an HTML line break, a bare <br> element.
 */
#include <Wt/WBreak.h>

#include "dom/DomElement.h"

namespace Wt {

WBreak::WBreak() { setInline(true); }

WBreak::~WBreak() = default;

void WBreak::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("br");
}

}  // namespace Wt
