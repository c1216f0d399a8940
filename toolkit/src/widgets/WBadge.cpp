/*
 * A text widget shown inline in the theme's badge role; turning the default style off drops the
 * theme role.
 */
#include <Wt/WBadge.h>
#include <Wt/WTheme.h>

namespace Wt {

WBadge::WBadge() : WBadge(WString()) {}

WBadge::WBadge(const WString& text) : WText(text) {
  setInline(true);
  setThemeRole(BadgeRole);
}

void WBadge::setUseDefaultStyle(bool use) {
  if (useDefaultStyle_ == use) return;
  useDefaultStyle_ = use;
  setThemeRole(use ? BadgeRole : NoThemeRole);
}

}  // namespace Wt
