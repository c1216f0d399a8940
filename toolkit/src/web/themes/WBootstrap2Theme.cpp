/*
 * Themes widgets with Bootstrap 2. apply() hands kClasses to detail::applyThemeClasses, which adds
 * the class for the role the widget declares. styleSheets() lists the framework's CSS first, then
 * the shared sheets of the bootstrap family, then this theme's own wt.css.
 */
#include <Wt/WBootstrap2Theme.h>

#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

namespace {

// Members left out stay null and add nothing, so form controls, dialog windows and panels get no
// class here; the filled part of a progress bar gets "bar".
constexpr detail::ThemeClasses kClasses = {
    .button = "btn",
    .table = "table",
    .progress = "progress",
    .progressBar = "bar",
    .badge = "badge",
    .dialogTitleBar = "modal-header",
    .dialogBody = "modal-body",
    .dialogFooter = "modal-footer",
    .dialogCloseIcon = "close",
};

}  // namespace

WBootstrap2Theme::WBootstrap2Theme() = default;

WBootstrap2Theme::~WBootstrap2Theme() = default;

std::string WBootstrap2Theme::name() const { return "bootstrap2"; }

std::string WBootstrap2Theme::resourcesUrl() const {
  return detail::themeResource("themes/bootstrap2/");
}

std::vector<WLinkedCssStyleSheet> WBootstrap2Theme::styleSheets() const {
  return detail::toolkitThemeSheets("node_modules/bootstrap2/docs/assets/css/bootstrap.css",
                                    "bootstrap", resourcesUrl());
}

void WBootstrap2Theme::apply(WWidget* widget, dom::DomElement& element,
                             ElementThemeRole role) const {
  detail::applyThemeClasses(kClasses, widget, element, role);
}

std::string WBootstrap2Theme::disabledClass() const { return "disabled"; }

std::string WBootstrap2Theme::activeClass() const { return "active"; }

}  // namespace Wt
