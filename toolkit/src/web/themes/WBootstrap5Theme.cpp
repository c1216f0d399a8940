/*
 * Themes widgets with Bootstrap 5. apply() runs kClasses through detail::applyThemeClasses for the
 * role the widget declares. styleSheets() returns the minified framework sheet, then the shared
 * bootstrap-family sheets, then themes/bootstrap5/wt.css, so later sheets override earlier ones.
 */
#include <Wt/WBootstrap5Theme.h>

#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

namespace {

// The fullest table: sliders, file inputs and selects each get their own class. A check box or
// radio's <input> gets "form-check-input", and the element around it gets "form-check" when the
// input is its child. Panels take card classes, and a button that already has a "btn-…" class does
// not get "btn-secondary".
constexpr detail::ThemeClasses kClasses = {
    .button = "btn",
    .buttonVariant = "btn-secondary",
    .textControl = "form-control",
    .select = "form-select",
    .checkInput = "form-check-input",
    .checkElement = "form-check",
    .range = "form-range",
    .fileInput = "form-control",
    .table = "table",
    .progress = "progress",
    .progressBar = "progress-bar",
    .badge = "badge bg-secondary",
    .dialog = "modal-content",
    .dialogTitleBar = "modal-header",
    .dialogBody = "modal-body",
    .dialogFooter = "modal-footer",
    .dialogCloseIcon = "btn-close",
    .panel = "card",
    .panelTitleBar = "card-header",
    .panelBody = "card-body",
};

}  // namespace

WBootstrap5Theme::WBootstrap5Theme() = default;

WBootstrap5Theme::~WBootstrap5Theme() = default;

std::string WBootstrap5Theme::name() const { return "bootstrap5"; }

std::string WBootstrap5Theme::resourcesUrl() const {
  return detail::themeResource("themes/bootstrap5/");
}

std::vector<WLinkedCssStyleSheet> WBootstrap5Theme::styleSheets() const {
  return detail::toolkitThemeSheets("node_modules/bootstrap5/dist/css/bootstrap.min.css",
                                    "bootstrap", resourcesUrl());
}

void WBootstrap5Theme::apply(WWidget* widget, dom::DomElement& element,
                             ElementThemeRole role) const {
  detail::applyThemeClasses(kClasses, widget, element, role);
}

std::string WBootstrap5Theme::disabledClass() const { return "disabled"; }

std::string WBootstrap5Theme::activeClass() const { return "active"; }

}  // namespace Wt
