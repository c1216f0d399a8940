// Wt::WBootstrap2Theme: the look of Bootstrap 2.
#pragma once

#include <Wt/WTheme.h>

namespace Wt {

/// A theme that links Bootstrap 2's style sheet (served from the toolkit's resources) and
/// gives widgets Bootstrap's classes.
class WBootstrap2Theme : public WTheme {
 public:
  /// Creates the theme.
  WBootstrap2Theme();
  /// Destroys the theme.
  ~WBootstrap2Theme() override;

  /// Returns "bootstrap2".
  std::string name() const override;
  /// Returns <resources>/themes/bootstrap2/.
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
