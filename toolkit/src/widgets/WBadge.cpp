#include <Wt/WBadge.h>

namespace Wt {

WBadge::WBadge() : WBadge(WString()) {}

WBadge::WBadge(const WString& text) : WText(text) { setInline(true); }

void WBadge::setUseDefaultStyle(bool use) {
  if (useDefaultStyle_ == use) return;
  useDefaultStyle_ = use;
  repaint();
}

}  // namespace Wt
