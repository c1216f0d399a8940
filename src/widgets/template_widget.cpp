// register_template_widget: TextFormat, TemplateWidgetIdMode and WTemplate.
#include <Wt/WGlobal.h>
#include <Wt/WTemplate.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::TextFormat;
using Wt::WString;
using Wt::WTemplate;

void register_enumerations(nb::module_ &m) {
  nb::enum_<TextFormat>(m, "TextFormat")
      .value("XHTML", TextFormat::XHTML)
      .value("UnsafeXHTML", TextFormat::UnsafeXHTML)
      .value("Plain", TextFormat::Plain);
  // The member is exposed as None_ because None is a Python keyword and cannot be written as an
  // attribute access.
  nb::enum_<Wt::TemplateWidgetIdMode>(m, "TemplateWidgetIdMode")
      .value("None_", Wt::TemplateWidgetIdMode::None)
      .value("SetObjectName", Wt::TemplateWidgetIdMode::SetObjectName)
      .value("SetId", Wt::TemplateWidgetIdMode::SetId);
}

// Calls hand_over_checked with two callbacks. The first lets the template refuse the widget
// through checkAdoptable; the second moves the widget into the template under var_name. The result
// of hand_over_checked is returned to Python.
nb::object bind_widget(WTemplate &t, const std::string &var_name,
                       ObjectHandOver<Wt::WWidget> &widget) {
  return hand_over_checked(
      widget, [&](const Wt::WWidget &w) { t.checkAdoptable(&w); },
      [&](std::unique_ptr<Wt::WWidget> w) { t.bindWidget(var_name, std::move(w)); });
}

void register_template(nb::module_ &m) {
  nb::class_<WTemplate, Wt::WInteractWidget> cls(m, "WTemplate");
  // Two constructors are bound: one for an empty template and one whose text is given up front.
  cls.def(widget_new<WTemplate>()).def(widget_new<WTemplate, const WString &>(), nb::arg("text"));
  // Assigning template_text always uses XHTML; set_template_text accepts another format.
  cls.def_prop_rw(
      "template_text", [](const WTemplate &t) { return t.templateText(); },
      [](WTemplate &t, const WString &text) { t.setTemplateText(text, TextFormat::XHTML); },
      nb::for_setter(nb::name("template_text")));
  // The default is converted to its Python member here, once.
  cls.def(
         "set_template_text",
         [](WTemplate &t, const WString &text, TextFormat format) {
           t.setTemplateText(text, format);
         },
         nb::arg("text"), nb::arg("format") = TextFormat::XHTML)
      .def("bind_widget", &bind_widget, nb::arg("var_name"), nb::arg("widget"))
      .def(
          "bind_string",
          [](WTemplate &t, const std::string &var_name, const WString &value, TextFormat format) {
            // bind_string defaults to XHTML, like set_template_text.
            t.bindString(var_name, value, format);
          },
          nb::arg("var_name"), nb::arg("value"), nb::arg("format") = TextFormat::XHTML)
      .def(
          "bind_int",
          [](WTemplate &t, const std::string &var_name, int value) { t.bindInt(var_name, value); },
          nb::arg("var_name"), nb::arg("value"))
      .def(
          "bind_empty", [](WTemplate &t, const std::string &var_name) { t.bindEmpty(var_name); },
          nb::arg("var_name"))
      .def(
          "resolve_widget",
          [](WTemplate &t, const std::string &var_name) { return t.resolveWidget(var_name); },
          nb::arg("var_name"), nb::rv_policy::reference_internal);
  // The property is typed with the TemplateWidgetIdMode enum bound in register_enumerations.
  cls.def_prop_rw(
      "widget_id_mode", [](const WTemplate &t) { return t.widgetIdMode(); },
      [](WTemplate &t, Wt::TemplateWidgetIdMode mode) { t.setWidgetIdMode(mode); },
      nb::for_setter(nb::name("widget_id_mode")));
  // set_condition stores a named boolean that condition_value reads back by the same name.
  cls.def("clear", [](WTemplate &t) { t.clear(); })
      .def("refresh", [](WTemplate &t) { t.refresh(); })
      .def(
          "set_condition",
          [](WTemplate &t, const std::string &name, bool value) { t.setCondition(name, value); },
          nb::arg("name"), nb::arg("value"))
      .def(
          "condition_value",
          [](const WTemplate &t, const std::string &name) { return t.conditionValue(name); },
          nb::arg("name"));
}

}  // namespace

// Enumerations must come first. The TextFormat::XHTML defaults in register_template are converted
// to Python members when those methods are defined, which needs TextFormat to be registered
// already.
void register_template_widget(nb::module_ &m) {
  register_enumerations(m);
  register_template(m);
}

}  // namespace korvel
