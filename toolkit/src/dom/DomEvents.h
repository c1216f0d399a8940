// The DOM event names the browser runtime listens for, one per kind of event signal, from
// the table in DomEvents.def.
//
// Each widget event signal is named after the event that triggers it, so a signal's name()
// is what the page's data-wt-ev attribute lists. enter, escape, checked and unchecked are
// not DOM events: the runtime derives them (a keydown of Enter or Escape; a change that
// leaves a check box checked or unchecked).
#pragma once

namespace Wt::dom::events {

#define WT_DOM_EVENT(name, how, details) inline constexpr char name[] = #name;
#include "DomEvents.def"
#undef WT_DOM_EVENT

}  // namespace Wt::dom::events
