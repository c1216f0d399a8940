// Wt::WBootstrap3Theme: the look of Bootstrap 3.
#pragma once

#include <Wt/WTheme.h>

namespace Wt {

/// A theme that links Bootstrap 3's style sheet (served from the toolkit's resources) and
/// gives widgets Bootstrap's classes.
class WBootstrap3Theme : public WTheme {
 public:
  /// Creates the theme.
  WBootstrap3Theme();
  /// Destroys the theme.
  ~WBootstrap3Theme() override;

  /// Returns "bootstrap3".
  std::string name() const override;
  /// Returns <resources>/themes/bootstrap3/.
  std::string resourcesUrl() const override;
  /// Returns Bootstrap's sheet, then the toolkit's additions for its own widgets.
  std::vector<WLinkedCssStyleSheet> styleSheets() const override;
  /// Adds Bootstrap's classes (btn, form-control, table, ...).
  void apply(WWidget* widget, dom::DomElement& element, ElementThemeRole role) const override;
  /// Returns "disabled".
  std::string disabledClass() const override;
  /// Returns "active".
  std::string activeClass() const override;
};

}  // namespace Wt
