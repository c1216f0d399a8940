// The second half of register_form_widgets: SelectionMode, WComboBox, WSelectionBox,
// WRadioButton, WButtonGroup, WProgressBar.
#include "widgets/form_widgets.h"

namespace korvel {

void register_selection_mode(nb::module_ &) {}

void register_choice_widgets(nb::module_ &) {}

}  // namespace korvel
