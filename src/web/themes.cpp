// register_themes: WTheme, WCssTheme, WBootstrap5Theme, WBootstrap2Theme, WBootstrap3Theme.
//
// Themes are held by shared pointer: an application given one keeps its Python object alive
// (nanobind's shared-pointer caster), and reading WApplication.theme gives that object back.
#include <Wt/WBootstrap2Theme.h>
#include <Wt/WBootstrap3Theme.h>
#include <Wt/WBootstrap5Theme.h>
#include <Wt/WCssTheme.h>
#include <Wt/WTheme.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include "module/registration.h"

namespace korvel {

namespace {

// Docstring for the single WCssTheme constructor. The name goes to the toolkit as given; nothing
// here checks that a matching stylesheet is served.
constexpr const char *kCssThemeDoc =
    "Construct a plain-CSS theme \u2014 pass 'default' or 'polished' to use Wt's built-in "
    "styles, or any name that matches a CSS file you serve at <resources>/themes/<name>/wt.css.";

// Registers one Bootstrap theme class under WTheme with a single no-argument constructor. The
// three Bootstrap versions below all go through this, so they differ only in Python class name and
// docstring.
template <class Theme>
void register_bootstrap(nb::module_ &m, const char *name, const char *doc) {
  nb::class_<Theme, Wt::WTheme>(m, name).def(nb::new_([] { return new Theme(); }), doc);
}

}  // namespace

// WTheme comes first because WCssTheme and every Bootstrap class name it as their base, and
// nanobind needs a base type registered before any class that derives from it.
void register_themes(nb::module_ &m) {
  // No constructor is bound for the base, so a WTheme reaches Python only as one of its subclasses
  // or as a theme already made.
  nb::class_<Wt::WTheme, Wt::WObject>(m, "WTheme")
      .def("name", &Wt::WTheme::name, "Theme identifier \u2014 e.g. 'polished', 'bootstrap5'.")
      .def("resources_url", &Wt::WTheme::resourcesUrl,
           "URL prefix where the theme's CSS / asset files are served from.");

  // Takes the theme name as its only argument, passed through unchanged.
  nb::class_<Wt::WCssTheme, Wt::WTheme>(m, "WCssTheme")
      .def(nb::new_([](const std::string &name) { return new Wt::WCssTheme(name); }),
           nb::arg("name"), kCssThemeDoc);

  register_bootstrap<Wt::WBootstrap5Theme>(
      m, "WBootstrap5Theme",
      "Construct a Bootstrap 5 theme. Attach it to an application with `app.theme = "
      "korvel.WBootstrap5Theme()`.");
  register_bootstrap<Wt::WBootstrap2Theme>(
      m, "WBootstrap2Theme",
      "Bootstrap 2 theme. Useful for older apps; new code should prefer WBootstrap5Theme.");
  register_bootstrap<Wt::WBootstrap3Theme>(
      m, "WBootstrap3Theme",
      "Bootstrap 3 theme. Useful for apps tracking the Bootstrap-3 ecosystem; new code should "
      "prefer WBootstrap5Theme.");
}

}  // namespace korvel
