// The classes a theme gives the toolkit's widgets, as one table per theme, and the one
// function that applies such a table to an element a widget rendered, by the role the widget
// declares; and where the toolkit's own themes find their sheets.
#pragma once

#include <Wt/WTheme.h>

namespace Wt::detail {

/// The classes of one theme, written with designated initialisers (a member left out is
/// null); null or "" adds nothing.
struct ThemeClasses {
  const char* button = nullptr;           ///< a push button
  const char* buttonVariant = nullptr;    ///< also, unless the program gave the button a class with
                                          ///< this prefix (up to and including the first '-')
  const char* textControl = nullptr;      ///< a text-like <input> or a <textarea>
  const char* select = nullptr;           ///< a <select>
  const char* checkInput = nullptr;       ///< the <input> of a check box or radio button
  const char* checkElement = nullptr;     ///< the element around that <input>
  const char* range = nullptr;            ///< a slider's <input type="range">
  const char* fileInput = nullptr;        ///< a file upload's <input type="file">
  const char* table = nullptr;            ///< a table
  const char* progress = nullptr;         ///< a progress bar
  const char* progressBar = nullptr;      ///< its filled part
  const char* badge = nullptr;            ///< a badge that uses the default style
  const char* dialog = nullptr;           ///< a dialog's window
  const char* dialogTitleBar = nullptr;   ///< its title bar
  const char* dialogBody = nullptr;       ///< its contents
  const char* dialogFooter = nullptr;     ///< its footer
  const char* dialogCloseIcon = nullptr;  ///< the close icon in its title bar
  const char* panel = nullptr;            ///< a panel's frame
  const char* panelTitleBar = nullptr;    ///< its title bar
  const char* panelBody = nullptr;        ///< its contents
};

/// Adds what classes gives the role widget declares (WWidget::themeRole()) to element, the
/// element widget built.
void applyThemeClasses(const ThemeClasses& classes, const WWidget* widget, dom::DomElement& element,
                       ElementThemeRole role);

/// Returns the toolkit's resources URL followed by path.
std::string themeResource(const std::string& path);

/// Returns the sheets of one of the toolkit's own themes, in cascade order: framework (a path
/// below the resources; "" for none), themes/common/wt.css (every theme's),
/// themes/common/<family>.css (shared by the themes of one kind), then ownUrl + "wt.css".
std::vector<WLinkedCssStyleSheet> toolkitThemeSheets(const std::string& framework,
                                                     const std::string& family,
                                                     const std::string& ownUrl);

}  // namespace Wt::detail
