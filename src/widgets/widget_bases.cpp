// WObject, WWidget, WInteractWidget and WFormWidget.
#include <Wt/WAnimation.h>
#include <Wt/WFormWidget.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WLength.h>
#include <Wt/WObject.h>
#include <Wt/WValidator.h>
#include <Wt/WWidget.h>
#include <nanobind/stl/function.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <functional>

#include "core/casters.h"
#include "core/lifetime.h"
#include "core/signal_wrappers.h"
#include "web/application_groups.h"

namespace korvel {

namespace {

void register_object(nb::module_ &m) {
  nb::class_<Wt::WObject>(m, "WObject")
      .def(
          "bind_safe",
          // Safe from any thread: posting it into the session is what it is for.
          [](AnyThread<Wt::WObject> self, std::function<void()> function) {
            // The std::function caster turns the Python callable into a C++ function, and turns
            // the wrapper that bindSafeFunction returns back into a Python callable.
            return self->bindSafeFunction(std::move(function));
          },
          nb::arg("function"),
          "Wrap `function` to no-op if this WObject is destroyed before it's invoked. Use for "
          "cross-thread callbacks to WServer.post() that reference widget state.");
}

void register_widget(nb::module_ &m) {
  using Wt::WWidget;
  // set_width and set_height always use pixels. hidden is set with an empty WAnimation, so it
  // changes at once. add_style_class and remove_style_class pass false for the force argument.
  // tool_tip text is Plain, so markup in it is shown literally.
  nb::class_<WWidget, Wt::WObject>(m, "WWidget")
      .def("set_width",
           [](WWidget &w, double px) { w.setWidth(Wt::WLength(px, Wt::LengthUnit::Pixel)); })
      .def("set_height",
           [](WWidget &w, double px) { w.setHeight(Wt::WLength(px, Wt::LengthUnit::Pixel)); })
      .def_prop_rw(
          "hidden", [](const WWidget &w) { return w.isHidden(); },
          [](WWidget &w, bool hidden) { w.setHidden(hidden, Wt::WAnimation()); },
          nb::for_setter(nb::name("hidden")))
      .def(
          "set_inline", [](WWidget &w, bool inline_) { w.setInline(inline_); }, nb::arg("inline"),
          "Flow inline with text (True) or as a block (False), whatever the widget would "
          "choose itself (a WText follows its text: a block when it starts with a block "
          "element such as <p> or <h2>).")
      .def_prop_ro("inline", [](const WWidget &w) { return w.isInline(); })
      .def("animate_show", &WWidget::animateShow, nb::arg("animation"),
           "Show the widget with a transition. Pass a `WAnimation` describing the "
           "slide/fade/timing.")
      .def("animate_hide", &WWidget::animateHide, nb::arg("animation"),
           "Hide with a transition. Inverse of animate_show.")
      .def_prop_rw(
          "style_class", [](const WWidget &w) { return w.styleClass(); },
          [](WWidget &w, const Wt::WString &value) { w.setStyleClass(value); },
          nb::for_setter(nb::name("style_class")))
      .def("add_style_class",
           [](WWidget &w, const Wt::WString &cls) { w.addStyleClass(cls, false); })
      .def("remove_style_class",
           [](WWidget &w, const Wt::WString &cls) { w.removeStyleClass(cls, false); })
      .def_prop_rw(
          "id", [](const WWidget &w) { return w.id(); },
          [](WWidget &w, const std::string &id) { w.setId(id); }, nb::for_setter(nb::name("id")))
      .def_prop_rw(
          "tool_tip", [](const WWidget &w) { return w.toolTip(); },
          [](WWidget &w, const Wt::WString &text) { w.setToolTip(text, Wt::TextFormat::Plain); },
          nb::for_setter(nb::name("tool_tip")));
}

void register_interact_widget(nb::module_ &m) {
  using Wt::WInteractWidget;
  nb::class_<WInteractWidget, Wt::WWidget> cls(m, "WInteractWidget");
  // Each toolkit signal becomes a snake_case property; mouse_over and mouse_out map to
  // mouseWentOver and mouseWentOut.
  signal_property(cls, "clicked", &WInteractWidget::clicked);
  signal_property(cls, "double_clicked", &WInteractWidget::doubleClicked);
  signal_property(cls, "mouse_over", &WInteractWidget::mouseWentOver);
  signal_property(cls, "mouse_out", &WInteractWidget::mouseWentOut);
  signal_property(cls, "key_pressed", &WInteractWidget::keyPressed);
  signal_property(cls, "key_went_down", &WInteractWidget::keyWentDown);
  signal_property(cls, "enter_pressed", &WInteractWidget::enterPressed);
}

}  // namespace

// The lifetime guard is installed before any class is bound. The classes then go from base to
// derived, because nanobind needs a base registered before a class that names it.
void register_object_and_widget_bases(nb::module_ &m) {
  install_lifetime_guard();
  register_object(m);
  register_widget(m);
  register_interact_widget(m);
}

// Kept separate from the other bases so it can run after register_validators, since set_validator
// and the validator property use the validator types.
void register_form_widget_base(nb::module_ &m) {
  using Wt::WFormWidget;
  nb::class_<WFormWidget, Wt::WInteractWidget> cls(m, "WFormWidget");
  cls.def_prop_rw(
         "enabled", [](const WFormWidget &w) { return w.isEnabled(); },
         [](WFormWidget &w, bool enabled) { w.setEnabled(enabled); },
         nb::for_setter(nb::name("enabled")))
      .def("set_focus", [](WFormWidget &w) { w.setFocus(); })
      .def(
          "set_validator",
          [](WFormWidget &w, std::shared_ptr<Wt::WValidator> validator) {
            // The validator is passed as a shared pointer, so the widget and Python can both hold
            // it. The getter returns None when no validator is set, as its signature states.
            w.setValidator(validator);
          },
          nb::arg("validator"))
      .def_prop_ro(
          "validator", [](const WFormWidget &w) { return w.validator(); },
          nb::for_getter(nb::sig("def validator(self, /) -> WValidator | None")));
  // changed and validated use the same signal_property helper as the WInteractWidget signals;
  // validated carries a ValidationResult.
  signal_property(cls, "changed", &WFormWidget::changed);
  signal_property(cls, "validated", &WFormWidget::validated);
}

}  // namespace korvel
