#include <Wt/WApplication.h>
#include <Wt/WBadge.h>
#include <Wt/WProgressBar.h>
#include <Wt/WPushButton.h>
#include <Wt/WTable.h>
#include <Wt/WTheme.h>

#include <string_view>

#include "dom/DomElement.h"
#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

WTheme::WTheme() = default;

WTheme::~WTheme() = default;

std::string WTheme::resourcesUrl() const { return detail::themeResource("themes/" + name() + "/"); }

namespace detail {

namespace {

bool has(const char* c) { return c && *c; }

bool hasClassWithPrefix(const dom::DomElement& element, std::string_view prefix) {
  for (const std::string& c : element.classes())
    if (c.size() > prefix.size() && c.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

bool isFormTag(const std::string& tag) {
  return tag == "input" || tag == "textarea" || tag == "select";
}

// The element that holds a form widget's value: its own, or the first such child (a check
// box's <input> inside its <label>, a date edit's inside its <span>).
dom::DomElement* formControl(dom::DomElement& element) {
  if (isFormTag(element.tag())) return &element;
  for (dom::DomElement& child : element.children())
    if (isFormTag(child.tag())) return &child;
  return nullptr;
}

void add(dom::DomElement& element, const char* c) {
  if (has(c)) element.addClass(c);
}

}  // namespace

void applyThemeClasses(const ThemeClasses& classes, const WWidget* widget, dom::DomElement& element,
                       ElementThemeRole role) {
  if (role != ElementThemeRole::MainElement || !widget) return;
  if (dynamic_cast<const WPushButton*>(widget)) {
    add(element, classes.button);
    if (has(classes.buttonVariant)) {
      const std::string_view variant = classes.buttonVariant;
      if (!hasClassWithPrefix(element, variant.substr(0, variant.find('-') + 1)))
        element.addClass(variant);
    }
    return;
  }
  if (const auto* badge = dynamic_cast<const WBadge*>(widget)) {
    if (badge->useDefaultStyle()) add(element, classes.badge);
    return;
  }
  if (dynamic_cast<const WTable*>(widget)) {
    add(element, classes.table);
    return;
  }
  if (dynamic_cast<const WProgressBar*>(widget)) {
    add(element, classes.progress);
    if (!element.children().empty()) add(element.children().front(), classes.progressBar);
    return;
  }
  if (!dynamic_cast<const WFormWidget*>(widget)) return;
  dom::DomElement* control = formControl(element);
  if (!control) return;
  if (control->tag() == "select") {
    add(*control, classes.select);
  } else if (control->tag() == "textarea") {
    add(*control, classes.textControl);
  } else {
    const std::string* type = control->attribute("type");
    const std::string_view t = type ? std::string_view(*type) : std::string_view("text");
    if (t == "checkbox" || t == "radio") {
      add(*control, classes.checkInput);
      if (control != &element) add(element, classes.checkElement);
    } else if (t == "range") {
      add(*control, classes.range);
    } else if (t != "hidden" && t != "file" && t != "button" && t != "submit" && t != "color") {
      add(*control, classes.textControl);
    }
  }
}

std::string themeResource(const std::string& path) { return WApplication::resourcesUrl() + path; }

std::vector<WLinkedCssStyleSheet> toolkitThemeSheets(const std::string& framework,
                                                     const std::string& family,
                                                     const std::string& ownUrl) {
  std::vector<WLinkedCssStyleSheet> sheets;
  if (!framework.empty()) sheets.push_back({WLink(themeResource(framework)), "all"});
  sheets.push_back({WLink(themeResource("themes/common/wt.css")), "all"});
  sheets.push_back({WLink(themeResource("themes/common/" + family + ".css")), "all"});
  sheets.push_back({WLink(ownUrl + "wt.css"), "all"});
  return sheets;
}

}  // namespace detail

}  // namespace Wt
