/*
 * Themes widgets with Bootstrap 3 by the same path as the toolkit's other themes. apply() passes
 * kClasses to detail::applyThemeClasses for the widget's declared role. styleSheets() puts the
 * minified framework sheet first in the cascade, before the shared bootstrap-family sheets and
 * themes/bootstrap3/wt.css.
 */
#include <Wt/WBootstrap3Theme.h>

#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

namespace {

// A push button gets "btn-default" only if it has no class beginning "btn-", such as the program's
// "btn-primary". Text inputs, textareas and selects get "form-control", while check boxes, radios,
// sliders and file inputs get nothing, since their members are left null.
constexpr detail::ThemeClasses kClasses = {
    .button = "btn",
    .buttonVariant = "btn-default",
    .textControl = "form-control",
    .select = "form-control",
    .table = "table",
    .progress = "progress",
    .progressBar = "progress-bar",
    .badge = "badge",
    .dialog = "modal-content",
    .dialogTitleBar = "modal-header",
    .dialogBody = "modal-body",
    .dialogFooter = "modal-footer",
    .dialogCloseIcon = "close",
    .panel = "panel panel-default",
    .panelTitleBar = "panel-heading",
    .panelBody = "panel-body",
};

}  // namespace

WBootstrap3Theme::WBootstrap3Theme() = default;

WBootstrap3Theme::~WBootstrap3Theme() = default;

std::string WBootstrap3Theme::name() const { return "bootstrap3"; }

std::string WBootstrap3Theme::resourcesUrl() const {
  return detail::themeResource("themes/bootstrap3/");
}

std::vector<WLinkedCssStyleSheet> WBootstrap3Theme::styleSheets() const {
  return detail::toolkitThemeSheets("node_modules/bootstrap3/dist/css/bootstrap.min.css",
                                    "bootstrap", resourcesUrl());
}

void WBootstrap3Theme::apply(WWidget* widget, dom::DomElement& element,
                             ElementThemeRole role) const {
  detail::applyThemeClasses(kClasses, widget, element, role);
}

std::string WBootstrap3Theme::disabledClass() const { return "disabled"; }

std::string WBootstrap3Theme::activeClass() const { return "active"; }

}  // namespace Wt
