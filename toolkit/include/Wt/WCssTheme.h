// Wt::WCssTheme: a theme of plain style sheets, ending in <resources>/themes/<name>/wt.css.
#pragma once

#include <Wt/WTheme.h>

namespace Wt {

/// A theme made of plain style sheets of the toolkit's resources: "default" and "polished" come
/// with the toolkit; any other plain name is a folder the application serves there, whose
/// wt.css is the theme's one sheet.
class WCssTheme : public WTheme {
 public:
  /// Creates the theme of that name; throws WException for a name that is not a plain name
  /// (letters, digits, '-', '_' and '.', not starting with '.').
  explicit WCssTheme(const std::string& name);
  /// Destroys the theme.
  ~WCssTheme() override;

  /// Returns the theme's name.
  std::string name() const override;
  /// Returns <resources>/themes/<name>/.
  std::string resourcesUrl() const override;
  /// Returns the theme's wt.css, after the toolkit's shared sheets for "default" and "polished".
  std::vector<WLinkedCssStyleSheet> styleSheets() const override;
  /// Adds the Wt-* classes the sheet styles.
  void apply(WWidget* widget, dom::DomElement& element, ElementThemeRole role) const override;
  /// Returns "Wt-disabled".
  std::string disabledClass() const override;
  /// Returns "Wt-selected".
  std::string activeClass() const override;

 private:
  std::string name_;
};

}  // namespace Wt
