// The DOM event names the browser runtime listens for, one per kind of event signal.
//
// Each widget event signal is named after the event that triggers it, so a signal's name()
// is what the page's data-wt-ev attribute lists. enter, escape, checked and unchecked are
// not DOM events: the runtime derives them (a keydown of Enter or Escape; a change that
// leaves a check box checked or unchecked).
#pragma once

namespace Wt::dom::events {

inline constexpr char click[] = "click";          ///< WMouseEvent
inline constexpr char dblclick[] = "dblclick";    ///< WMouseEvent
inline constexpr char mousedown[] = "mousedown";  ///< WMouseEvent
inline constexpr char mouseup[] = "mouseup";      ///< WMouseEvent
inline constexpr char mouseover[] = "mouseover";  ///< WMouseEvent
inline constexpr char mouseout[] = "mouseout";    ///< WMouseEvent
inline constexpr char mousemove[] = "mousemove";  ///< WMouseEvent
inline constexpr char wheel[] = "wheel";          ///< WMouseEvent
inline constexpr char keydown[] = "keydown";      ///< WKeyEvent
inline constexpr char keypress[] = "keypress";    ///< WKeyEvent
inline constexpr char keyup[] = "keyup";          ///< WKeyEvent
inline constexpr char enter[] = "enter";          ///< no details: keydown of Enter
inline constexpr char escape[] = "escape";        ///< no details: keydown of Escape
inline constexpr char change[] = "change";        ///< no details
inline constexpr char input[] = "input";          ///< no details
inline constexpr char focus[] = "focus";          ///< no details
inline constexpr char blur[] = "blur";            ///< no details
inline constexpr char checked[] = "checked";      ///< no details: change to checked
inline constexpr char unchecked[] = "unchecked";  ///< no details: change to unchecked
inline constexpr char load[] = "load";            ///< no details

}  // namespace Wt::dom::events
