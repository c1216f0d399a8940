// Wt::WTheme: the look of an application's widgets: the style sheets the page links and the
// classes each widget's element gets.
#pragma once

#include <Wt/WLink.h>
#include <Wt/WObject.h>

#include <string>
#include <vector>

namespace Wt {

namespace dom {
class DomElement;
}  // namespace dom

class WWidget;

/// Which of a widget's elements a theme styles.
enum class ElementThemeRole {
  MainElement,  ///< the widget's own element
};

/// What a widget is to the theme: the role it declares (WWidget::setThemeRole()), by which
/// the theme picks the classes of the widget's element. A widget without one (NoThemeRole) is
/// left as it built itself.
///
/// The first roles are the parts of the toolkit's composite widgets, with Wt's names; the
/// ones after them are the toolkit's own, one for each kind of widget a theme styles.
enum WidgetThemeRole : int {
  NoThemeRole = 0,  ///< styled by its own classes only
  DialogTitleBar,   ///< a dialog's title bar
  DialogBody,       ///< a dialog's contents
  DialogFooter,     ///< a dialog's footer
  DialogCloseIcon,  ///< a dialog's close icon
  DialogContent,    ///< a dialog's window, around its title bar, contents and footer
  PanelTitleBar,    ///< a panel's title bar
  PanelBody,        ///< a panel's contents
  PanelRole,        ///< a panel's frame, around its title bar and contents
  PushButtonRole,   ///< a push button
  BadgeRole,        ///< a badge that uses the theme's style
  TableRole,        ///< a table
  ProgressBarRole,  ///< a progress bar
  FormControlRole,  ///< a form widget or a file upload: the theme styles its <input>, ...
  ThemeRoleCount    ///< (the number of roles)
};

/// A style sheet a theme links into the page.
struct WLinkedCssStyleSheet {
  WLink link;                 ///< where the sheet is served
  std::string media = "all";  ///< the media it applies to
};

/// The base of the look-and-feel themes an application may set (WApplication::setTheme()).
///
/// The renderer calls apply() for every widget after the widget built its element, so that a
/// theme adds its classes in one place rather than in every widget.
class WTheme : public WObject {
 public:
  /// Destroys the theme.
  ~WTheme() override;

  /// Returns the theme's identifier ("polished", "bootstrap5", ...).
  virtual std::string name() const = 0;

  /// Returns the URL under which the theme's own files are served (ends with '/').
  virtual std::string resourcesUrl() const;

  /// Returns the style sheets the page links, in order, before the application's own.
  virtual std::vector<WLinkedCssStyleSheet> styleSheets() const = 0;

  /// Adds the theme's classes to an element widget rendered, by the role the widget declares
  /// (WWidget::themeRole()).
  virtual void apply(WWidget* widget, dom::DomElement& element, ElementThemeRole role) const = 0;

  /// Returns the class the theme gives a disabled widget.
  virtual std::string disabledClass() const = 0;

  /// Returns the class the theme gives an active (current) item.
  virtual std::string activeClass() const = 0;

 protected:
  /// Creates the theme.
  WTheme();
};

}  // namespace Wt
