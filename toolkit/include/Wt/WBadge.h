// Wt::WBadge: a small inline text, such as a count, styled by the theme.
#pragma once

#include <Wt/WText.h>

namespace Wt {

/// A short text shown as a badge: inline, with the theme's badge class while the default
/// style is in use ("badge" under the Bootstrap themes, "Wt-badge" under the CSS theme).
class WBadge : public WText {
 public:
  /// Creates an empty badge.
  WBadge();
  /// Creates a badge showing text.
  explicit WBadge(const WString& text);

  /// Sets whether the theme's badge style applies (true by default).
  void setUseDefaultStyle(bool use);
  /// Whether the theme's badge style applies.
  bool useDefaultStyle() const { return useDefaultStyle_; }

 private:
  bool useDefaultStyle_ = true;
};

}  // namespace Wt
