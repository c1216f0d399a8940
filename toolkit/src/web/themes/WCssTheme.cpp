#include <Wt/WCssTheme.h>

#include <stdexcept>

#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

namespace {

// A name that stays one folder below themes/: no separators, no "." or "..".
bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

constexpr detail::ThemeClasses kClasses = {
    .button = "Wt-btn",
    .table = "Wt-table",
    .badge = "Wt-badge",
};

}  // namespace

WCssTheme::WCssTheme(const std::string& name) : name_(name) {
  if (!isPlainName(name))
    throw std::invalid_argument("WCssTheme: '" + name +
                                "' is not a theme name (letters, digits, '-', '_', '.')");
}

WCssTheme::~WCssTheme() = default;

std::string WCssTheme::name() const { return name_; }

std::string WCssTheme::resourcesUrl() const {
  return detail::themeResource("themes/" + name_ + "/");
}

std::vector<WLinkedCssStyleSheet> WCssTheme::styleSheets() const {
  // The toolkit's own themes share the sheets below themes/common/; a theme the application
  // serves is its one sheet, as it wrote it.
  if (name_ == "default" || name_ == "polished")
    return detail::toolkitThemeSheets("", "plain", resourcesUrl());
  return {WLinkedCssStyleSheet{WLink(resourcesUrl() + "wt.css"), "all"}};
}

void WCssTheme::apply(WWidget* widget, dom::DomElement& element, ElementThemeRole role) const {
  detail::applyThemeClasses(kClasses, widget, element, role);
}

std::string WCssTheme::disabledClass() const { return "Wt-disabled"; }

std::string WCssTheme::activeClass() const { return "Wt-selected"; }

}  // namespace Wt
