// register_menus_and_dialogs: the stacked widget.
#include "widgets/menus_and_dialogs.h"

#include <Wt/WStackedWidget.h>

#include <string>

#include "core/casters.h"
#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WStackedWidget;

void register_stacked_widget(nb::module_ &m) {
  nb::class_<WStackedWidget, Wt::WContainerWidget> cls(m, "WStackedWidget");
  cls.def(widget_new<WStackedWidget>());
  cls.def_prop_rw(
      "current_index", [](const WStackedWidget &s) { return s.currentIndex(); },
      [](WStackedWidget &s, int index) {
        if (index < 0 || index >= s.count())
          throw nb::index_error(("current_index: index " + std::to_string(index) +
                                 " is out of range for a stack of " + std::to_string(s.count()))
                                    .c_str());
        s.setCurrentIndex(index);
      });
  // A plain pointer: the stack only looks the widget up among its children.
  cls.def(
      "set_current_widget",
      [](WStackedWidget &s, Wt::WWidget *widget) { s.setCurrentWidget(widget); },
      nb::arg("widget"));
}

}  // namespace

void register_menus_and_dialogs(nb::module_ &m) {
  register_dialog_codes(m);
  register_stacked_widget(m);
  register_dialogs(m);
}

}  // namespace korvel
