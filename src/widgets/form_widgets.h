// register_form_widgets, in two halves that share the group: the labels, text areas, spin
// boxes and sliders (input_widgets.cpp), and the choice widgets, button groups and progress
// bar (choice_widgets.cpp).
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// Orientation.
void register_orientation(nb::module_ &m);
/// SelectionMode.
void register_selection_mode(nb::module_ &m);
/// WLabel, WBreak, WTextArea, WSpinBox, WDoubleSpinBox, WSlider.
void register_input_widgets(nb::module_ &m);
/// WComboBox, WSelectionBox, WRadioButton, WButtonGroup, WProgressBar.
void register_choice_widgets(nb::module_ &m);

}  // namespace korvel
