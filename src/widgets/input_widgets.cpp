// The first half of register_form_widgets: Orientation, WLabel, WBreak, WTextArea, WSpinBox,
// WDoubleSpinBox, WSlider.
#include "widgets/form_widgets.h"

namespace korvel {

void register_orientation(nb::module_ &) {}

void register_input_widgets(nb::module_ &) {}

}  // namespace korvel
