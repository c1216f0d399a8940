// register_icons_and_popups: the argument-less browser signal, font icons,
// icon pairs, popup widgets, loading indicators and browser notifications.
#include <Wt/WJavaScript.h>

#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

void register_icons_and_popups(nb::module_ &m) {
  // A browser signal without arguments: its callable is always called with none.
  bind_signal_wrapper<Wt::JSignal<>>(m, "JSignal0");
}

}  // namespace korvel
