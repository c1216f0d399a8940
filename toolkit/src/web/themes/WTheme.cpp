/*
 * Holds the base theme's resource URL and the helpers the toolkit's themes share.
 * applyThemeClasses reads the role a widget declares and picks that role's row in kRoles. It adds
 * the row's class from the theme's ThemeClasses table to the widget's main element, then runs the
 * row's extra step, which may inspect the element's classes or children. toolkitThemeSheets builds
 * a theme's ordered list of linked sheets from paths below the toolkit's resources URL.
 */
#include <Wt/WApplication.h>
#include <Wt/WTheme.h>
#include <Wt/WWidget.h>

#include <string_view>

#include "dom/DomElement.h"
#include "web/themes/detail/ThemeClasses.h"

namespace Wt {

WTheme::WTheme() = default;

WTheme::~WTheme() = default;

// Uses the virtual name(), so a theme named "x" gets the resources URL followed by "themes/x/".
std::string WTheme::resourcesUrl() const { return detail::themeResource("themes/" + name() + "/"); }

namespace detail {

namespace {

// A member that is null or "" means the theme gives nothing for that part.
bool has(const char* c) { return c && *c; }

// Only a class strictly longer than prefix counts: with prefix "btn-", "btn-primary" matches but a
// bare "btn-" does not.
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
  // Only the element and its direct children are searched, and the first match wins; a null result
  // means the form role adds no class.
  if (isFormTag(element.tag())) return &element;
  for (dom::DomElement& child : element.children())
    if (isFormTag(child.tag())) return &child;
  return nullptr;
}

void add(dom::DomElement& element, const char* c) {
  if (has(c)) element.addClass(c);
}

// The rest of what a role adds, beyond its row's class on the widget's own element.
using Extra = void (*)(const ThemeClasses&, dom::DomElement&);

void addButtonVariant(const ThemeClasses& classes, dom::DomElement& element) {
  if (!has(classes.buttonVariant)) return;
  const std::string_view variant = classes.buttonVariant;
  // The prefix runs up to and including the first '-', so "btn-secondary" gives "btn-". Without a
  // '-', npos + 1 wraps to 0 and the prefix is empty, so the variant is added only when the
  // element has no class at all.
  if (!hasClassWithPrefix(element, variant.substr(0, variant.find('-') + 1)))
    element.addClass(variant);
}

void addProgressBarClass(const ThemeClasses& classes, dom::DomElement& element) {
  // The filled part is the element's first child; a bar with no children gets only its main class.
  if (!element.children().empty()) add(element.children().front(), classes.progressBar);
}

void addFormControlClasses(const ThemeClasses& classes, dom::DomElement& element) {
  dom::DomElement* control = formControl(element);
  if (!control) return;
  if (control->tag() == "select") {
    add(*control, classes.select);
  } else if (control->tag() == "textarea") {
    add(*control, classes.textControl);
  } else {
    const std::string* type = control->attribute("type");
    // An <input> without a type attribute is handled as "text".
    const std::string_view t = type ? std::string_view(*type) : std::string_view("text");
    if (t == "checkbox" || t == "radio") {
      add(*control, classes.checkInput);
      // The wrapping element is classed only when the input is its child, not when the widget
      // rendered a bare <input>.
      if (control != &element) add(element, classes.checkElement);
    } else if (t == "range") {
      add(*control, classes.range);
    } else if (t == "file") {
      add(*control, classes.fileInput);
    } else if (t != "hidden" && t != "button" && t != "submit" && t != "color") {
      add(*control, classes.textControl);
    }
  }
}

// One row per role, in WidgetThemeRole's order: the class of the widget's own element, and
// what else the role adds. A new themed widget declares its role and gets its row here.
struct RoleRow {
  WidgetThemeRole role;
  // Pointer to the ThemeClasses member that holds this role's class; it is null when only extra
  // adds anything.
  const char* ThemeClasses::*main = nullptr;
  Extra extra = nullptr;
};

// applyThemeClasses indexes this array by role value, so row i must hold role i; the static_assert
// below enforces this.
constexpr RoleRow kRoles[] = {
    {NoThemeRole},
    {DialogTitleBar, &ThemeClasses::dialogTitleBar},
    {DialogBody, &ThemeClasses::dialogBody},
    {DialogFooter, &ThemeClasses::dialogFooter},
    {DialogCloseIcon, &ThemeClasses::dialogCloseIcon},
    {DialogContent, &ThemeClasses::dialog},
    {PanelTitleBar, &ThemeClasses::panelTitleBar},
    {PanelBody, &ThemeClasses::panelBody},
    {PanelRole, &ThemeClasses::panel},
    {PushButtonRole, &ThemeClasses::button, &addButtonVariant},
    {BadgeRole, &ThemeClasses::badge},
    {TableRole, &ThemeClasses::table},
    {ProgressBarRole, &ThemeClasses::progress, &addProgressBarClass},
    {FormControlRole, nullptr, &addFormControlClasses},
};

constexpr bool rowsInRoleOrder() {
  int i = 0;
  // Returns false if any row's role differs from its index or the row count differs from
  // ThemeRoleCount, which stops the build.
  for (const RoleRow& row : kRoles)
    if (row.role != i++) return false;
  return i == ThemeRoleCount;
}
static_assert(rowsInRoleOrder(), "one row per role, in WidgetThemeRole's order");

}  // namespace

void applyThemeClasses(const ThemeClasses& classes, const WWidget* widget, dom::DomElement& element,
                       ElementThemeRole role) {
  // Only a widget's main element is themed; any other element role, or a null widget, gets
  // nothing.
  if (role != ElementThemeRole::MainElement || !widget) return;
  const int r = widget->themeRole();
  // Guards the kRoles index; NoThemeRole's row is empty anyway.
  if (r <= NoThemeRole || r >= ThemeRoleCount) return;
  const RoleRow& row = kRoles[r];
  // For example, a Bootstrap 3 push button: row.main selects button and adds "btn", then
  // addButtonVariant adds "btn-default".
  if (row.main) add(element, classes.*row.main);
  if (row.extra) row.extra(classes, element);
}

std::string themeResource(const std::string& path) { return WApplication::resourcesUrl() + path; }

std::vector<WLinkedCssStyleSheet> toolkitThemeSheets(const std::string& framework,
                                                     const std::string& family,
                                                     const std::string& ownUrl) {
  std::vector<WLinkedCssStyleSheet> sheets;
  // An empty framework, as the plain themes pass, skips the first sheet. The rest follow in
  // cascade order, so the theme's own wt.css, added last, overrides the shared ones.
  if (!framework.empty()) sheets.push_back({WLink(themeResource(framework)), "all"});
  sheets.push_back({WLink(themeResource("themes/common/wt.css")), "all"});
  sheets.push_back({WLink(themeResource("themes/common/" + family + ".css")), "all"});
  sheets.push_back({WLink(ownUrl + "wt.css"), "all"});
  return sheets;
}

}  // namespace detail

}  // namespace Wt
