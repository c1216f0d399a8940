// The first half of register_form_widgets: Orientation, WLabel, WBreak, WTextArea, WSpinBox,
// WDoubleSpinBox, WSlider.
#include <Wt/WBreak.h>
#include <Wt/WDoubleSpinBox.h>
#include <Wt/WGlobal.h>
#include <Wt/WImage.h>
#include <Wt/WLabel.h>
#include <Wt/WSlider.h>
#include <Wt/WSpinBox.h>
#include <Wt/WTextArea.h>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"
#include "widgets/form_widgets.h"

namespace korvel {

namespace {

using Wt::WString;

// Binds WLabel with WInteractWidget as its base: two constructors, the text and word-wrap
// properties, a buddy setter and an image setter.
void register_label(nb::module_ &m) {
  using Wt::WLabel;
  nb::class_<WLabel, Wt::WInteractWidget> cls(m, "WLabel");
  // Two constructors: one takes no arguments and one takes the label's text as a WString under the
  // keyword text.
  cls.def(widget_new<WLabel>()).def(widget_new<WLabel, const WString &>(), nb::arg("text"));
  text_property(cls, "text", &WLabel::text, &WLabel::setText);
  // The label only refers to its buddy: nothing keeps the buddy's Python object alive, and
  // the link clears itself when the buddy is destroyed.
  cls.def(
      "set_buddy", [](WLabel &label, Wt::WFormWidget *buddy) { label.setBuddy(buddy); },
      nb::arg("buddy"));
  value_property<bool>(cls, "word_wrap", &WLabel::wordWrap, &WLabel::setWordWrap);
  // set_image exists only as a method, with no matching property, because the image is handed over
  // and not copied.
  cls.def(
      "set_image",
      [](WLabel &label, ObjectHandOver<Wt::WImage> &image) {
        // The label's checkAdoptable runs on the image before the second lambda moves ownership
        // into setImage. The side is fixed to Side::Left, so Python cannot place the image
        // anywhere else.
        hand_over_checked(
            image, [&](const Wt::WImage &i) { label.checkAdoptable(&i); },
            [&](std::unique_ptr<Wt::WImage> i) { label.setImage(std::move(i), Wt::Side::Left); });
      },
      nb::arg("image"));
}

void register_break(nb::module_ &m) {
  // WBreak is bound under WWidget with only a no-argument constructor and no members of its own.
  nb::class_<Wt::WBreak, Wt::WWidget>(m, "WBreak").def(widget_new<Wt::WBreak>());
}

void register_text_area(nb::module_ &m) {
  using Wt::WTextArea;
  // WTextArea sits under WFormWidget in the binding, so the form-widget members bound on that base
  // apply to it too.
  nb::class_<WTextArea, Wt::WFormWidget> cls(m, "WTextArea");
  cls.def(widget_new<WTextArea>()).def(widget_new<WTextArea, const WString &>(), nb::arg("text"));
  text_property(cls, "text", &WTextArea::text, &WTextArea::setText);
  value_property<int>(cls, "rows", &WTextArea::rows, &WTextArea::setRows);
  value_property<int>(cls, "columns", &WTextArea::columns, &WTextArea::setColumns);
  text_property(cls, "placeholder", &WTextArea::placeholderText, &WTextArea::setPlaceholderText);
  // Selection start, whether any text is selected, and the cursor position can only be read,
  // because no setter is bound for them.
  value_property_ro<int>(cls, "selection_start", &WTextArea::selectionStart);
  value_property_ro<bool>(cls, "has_selected_text", &WTextArea::hasSelectedText);
  value_property_ro<int>(cls, "cursor_position", &WTextArea::cursorPosition);
}

void register_spin_box(nb::module_ &m) {
  using Wt::WSpinBox;
  // WSpinBox is bound under WLineEdit, so every line-edit member is also reachable on a spin box.
  nb::class_<WSpinBox, Wt::WLineEdit> cls(m, "WSpinBox");
  cls.def(widget_new<WSpinBox>());
  value_property<int>(cls, "value", &WSpinBox::value, &WSpinBox::setValue);
  value_property<int>(cls, "minimum", &WSpinBox::minimum, &WSpinBox::setMinimum);
  value_property<int>(cls, "maximum", &WSpinBox::maximum, &WSpinBox::setMaximum);
  value_property<int>(cls, "single_step", &WSpinBox::singleStep, &WSpinBox::setSingleStep);
  // set_range binds setRange directly and sets both bounds in one call, with the keyword names
  // minimum and maximum.
  cls.def("set_range", &WSpinBox::setRange, nb::arg("minimum"), nb::arg("maximum"));
  // The Python name wrap_around maps onto wrapAroundEnabled and setWrapAroundEnabled.
  value_property<bool>(cls, "wrap_around", &WSpinBox::wrapAroundEnabled,
                       &WSpinBox::setWrapAroundEnabled);
  signal_property(cls, "value_changed", &WSpinBox::valueChanged);
}

void register_double_spin_box(nb::module_ &m) {
  using Wt::WDoubleSpinBox;
  // WDoubleSpinBox follows the same pattern as WSpinBox, but value, minimum, maximum and
  // single_step are doubles.
  nb::class_<WDoubleSpinBox, Wt::WLineEdit> cls(m, "WDoubleSpinBox");
  cls.def(widget_new<WDoubleSpinBox>());
  value_property<double>(cls, "value", &WDoubleSpinBox::value, &WDoubleSpinBox::setValue);
  value_property<double>(cls, "minimum", &WDoubleSpinBox::minimum, &WDoubleSpinBox::setMinimum);
  value_property<double>(cls, "maximum", &WDoubleSpinBox::maximum, &WDoubleSpinBox::setMaximum);
  value_property<double>(cls, "single_step", &WDoubleSpinBox::singleStep,
                         &WDoubleSpinBox::setSingleStep);
  // decimals stays an int even though the value properties on this class are doubles.
  value_property<int>(cls, "decimals", &WDoubleSpinBox::decimals, &WDoubleSpinBox::setDecimals);
  cls.def("set_range", &WDoubleSpinBox::setRange, nb::arg("minimum"), nb::arg("maximum"));
  signal_property(cls, "value_changed", &WDoubleSpinBox::valueChanged);
}

void register_slider(nb::module_ &m) {
  using Wt::WSlider;
  nb::class_<WSlider, Wt::WFormWidget> cls(m, "WSlider");
  // The second constructor takes an Orientation, which is the enum that register_orientation
  // binds.
  cls.def(widget_new<WSlider>())
      .def(widget_new<WSlider, Wt::Orientation>(), nb::arg("orientation"));
  value_property<int>(cls, "value", &WSlider::value, &WSlider::setValue);
  value_property<int>(cls, "minimum", &WSlider::minimum, &WSlider::setMinimum);
  value_property<int>(cls, "maximum", &WSlider::maximum, &WSlider::setMaximum);
  value_property<int>(cls, "step", &WSlider::step, &WSlider::setStep);
  value_property<int>(cls, "tick_interval", &WSlider::tickInterval, &WSlider::setTickInterval);
  cls.def("set_range", &WSlider::setRange, nb::arg("minimum"), nb::arg("maximum"));
  // Orientation can be set only through this method: no property reads it back.
  cls.def("set_orientation", &WSlider::setOrientation, nb::arg("orientation"));
  signal_property(cls, "value_changed", &WSlider::valueChanged);
  // The page emits it while the user drags the slider (korvel's addition to the surface).
  signal_property(cls, "slider_moved", &WSlider::sliderMoved);
}

}  // namespace

void register_orientation(nb::module_ &m) {
  // nb::is_arithmetic lets Horizontal and Vertical take part in integer arithmetic and comparisons
  // from Python.
  nb::enum_<Wt::Orientation>(m, "Orientation", nb::is_arithmetic())
      .value("Horizontal", Wt::Orientation::Horizontal)
      .value("Vertical", Wt::Orientation::Vertical);
}

// nanobind needs a base class bound before any class that names it, so WInteractWidget, WWidget,
// WFormWidget and WLineEdit must already be registered when this runs.
void register_input_widgets(nb::module_ &m) {
  register_label(m);
  register_break(m);
  register_text_area(m);
  register_spin_box(m);
  register_double_spin_box(m);
  register_slider(m);
}

}  // namespace korvel
