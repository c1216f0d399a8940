// Pieces of register_input_extras, in the order the group calls them: WColor
// (painting/color.cpp), the password and in-place edits (editors.cpp), the suggestion popup
// (suggestion_popup.cpp), then the colour picker and the rich-text edit (editors.cpp).
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// WColor.
void register_color(nb::module_ &m);
/// WPasswordEdit and WInPlaceEdit.
void register_line_editors(nb::module_ &m);
/// PopupTrigger, Options, IntFormWidgetSignal and WSuggestionPopup.
void register_suggestion_popup(nb::module_ &m);
/// WColorPicker and WTextEdit.
void register_rich_editors(nb::module_ &m);

}  // namespace korvel
