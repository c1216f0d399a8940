// Placing a popup that floats in its application's dialog layer: the program owns such a
// popup (a popup menu that popped up, a suggestion popup given an edit without a parent) and
// may put it in a container, which takes it out of the layer first. WContainerWidget does so,
// and so does a binding before it hands the popup over. Public headers only, so that the
// binding can include it.
#pragma once

namespace Wt {
class WWidget;
}  // namespace Wt

namespace Wt::detail {

/// Takes widget out of the dialog layer it floats in; false, with nothing done, when it floats
/// in none (a dialog stays its layer's).
bool releaseFloatingPopup(WWidget& widget);

}  // namespace Wt::detail
