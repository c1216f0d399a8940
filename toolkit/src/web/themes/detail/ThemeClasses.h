// The classes a theme gives the toolkit's widgets, as one table per theme, and the one
// function that applies such a table to an element a widget rendered; and where the toolkit's
// own themes find their sheets.
#pragma once

#include <Wt/WTheme.h>

namespace Wt::detail {

/// The classes of one theme; null or "" adds nothing.
struct ThemeClasses {
  const char* button;         ///< a push button
  const char* buttonVariant;  ///< also, unless the program gave the button a class with this
                              ///< prefix (up to and including the first '-')
  const char* textControl;    ///< a text-like <input> or a <textarea>
  const char* select;         ///< a <select>
  const char* checkInput;     ///< the <input> of a check box or radio button
  const char* checkElement;   ///< the element around that <input>
  const char* range;          ///< a slider's <input type="range">
  const char* table;          ///< a table
  const char* progress;       ///< a progress bar
  const char* progressBar;    ///< its filled part
  const char* badge;          ///< a badge that uses the default style
};

/// Adds what classes gives widget's kind to element (the element widget built).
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
