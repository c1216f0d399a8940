// register_container_widget: WContainerWidget and the members that move
// children between Python and the toolkit.
#include <Wt/WContainerWidget.h>
#include <Wt/WLayout.h>
#include <Wt/WText.h>
#include <nanobind/stl/vector.h>

#include <vector>

#include "../../toolkit/src/Embedding.h"
#include "core/casters.h"
#include "core/hand_over.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WContainerWidget;

// A dialog shown in a session has a parent already (its application's dialog layer), and a
// container cannot take itself or an ancestor: refused while the program still owns them.
nb::object add_widget_object(WContainerWidget &container, ObjectHandOver<Wt::WWidget> &widget) {
  // A popup floating in its application's dialog layer leaves it to be placed here.
  if (widget.pointer && widget.pointer->parent()) {
    check_thread(widget.pointer);
    Wt::detail::releaseFloatingPopup(*widget.pointer);
  }
  return hand_over_checked(
      widget, [&](const Wt::WWidget &w) { container.checkAdoptable(&w); },
      [&](std::unique_ptr<Wt::WWidget> w) { container.addWidget(std::move(w)); });
}

}  // namespace

void register_container_widget(nb::module_ &m) {
  nb::class_<WContainerWidget, Wt::WInteractWidget>(m, "WContainerWidget")
      .def(nb::new_([] { return new WContainerWidget(); }))
      .def(
          "add_widget",
          [](WContainerWidget &c, const Wt::WString &text) {
            return c.addWidget(std::make_unique<Wt::WText>(text));
          },
          nb::arg("text"), nb::rv_policy::reference_internal)
      .def("add_widget", &add_widget_object, nb::arg("widget"))
      .def(
          "add_widgets",
          [](WContainerWidget &c, const std::vector<Wt::WString> &texts) {
            std::vector<Wt::WText *> added;
            added.reserve(texts.size());
            for (const Wt::WString &text : texts)
              added.push_back(c.addWidget(std::make_unique<Wt::WText>(text)));
            return added;
          },
          nb::arg("texts"), nb::rv_policy::reference_internal)
      .def(
          "add_widgets",
          [](WContainerWidget &c, nb::list widgets) {
            nb::list added;
            for (nb::handle widget : widgets) {
              // Each element goes through the same conversion as a single argument.
              if (widget.is_none()) throw nb::type_error("add_widgets(): None is not a widget");
              nb::detail::make_caster<ObjectHandOver<Wt::WWidget>> caster;
              caster.from_python(widget, 0, nullptr);
              added.append(add_widget_object(c, caster.operator ObjectHandOver<Wt::WWidget> &()));
            }
            return added;
          },
          nb::arg("widgets"))
      .def("clear", &WContainerWidget::clear)
      .def_prop_ro("count", &WContainerWidget::count)
      .def("widget", &WContainerWidget::widget, nb::arg("index"), nb::rv_policy::reference_internal)
      .def(
          "remove_widget",
          [](WContainerWidget &c, Wt::WWidget *widget) {
            return hand_back(c.removeWidget(widget));
          },
          nb::arg("widget"), nb::sig("def remove_widget(self, widget: WWidget) -> WWidget"))
      .def(
          "set_layout",
          [](WContainerWidget &c, ObjectHandOver<Wt::WLayout> &layout) {
            hand_over_checked(
                layout, [&](const Wt::WLayout &l) { c.checkLayout(&l); },
                [&](std::unique_ptr<Wt::WLayout> l) { c.setLayout(std::move(l)); });
          },
          nb::arg("layout"));
}

}  // namespace korvel
