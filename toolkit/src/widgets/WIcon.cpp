#include <Wt/WApplication.h>
#include <Wt/WIcon.h>
#include <Wt/WLink.h>

#include <cmath>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

WIcon::WIcon() {
  setInline(true);
  loadIconFont();
}

WIcon::WIcon(const std::string& name) : WIcon() { name_ = name; }

void WIcon::setName(const std::string& name) { assignAndRepaint(name_, name); }

void WIcon::setSize(double factor) { assignAndRepaint(size_, factor); }

void WIcon::loadIconFont() {
  if (WApplication* app = WApplication::instance())
    app->useStyleSheet(
        WLink(WApplication::resourcesUrl() + "node_modules/font-awesome/css/font-awesome.min.css"));
}

void WIcon::createDomElement(dom::DomElement& element) {
  // An icon made before its application links the font when it is first drawn.
  loadIconFont();
  WInteractWidget::createDomElement(element);
  element.setTag("i");
  if (!name_.empty()) {
    element.addClass("fa");
    element.addClass("fa-" + name_);
  }
  // A factor that is no size (negative, zero, not finite) leaves the default size.
  if (size_ != 1.0 && std::isfinite(size_) && size_ > 0)
    element.setStyle("font-size", detail::formatPlain(size_) + "em");
}

}  // namespace Wt
