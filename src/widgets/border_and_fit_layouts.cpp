// register_border_and_fit_layouts: LayoutPosition, WBorderLayout, WFitLayout.
#include <Wt/WBorderLayout.h>
#include <Wt/WFitLayout.h>

#include <stdexcept>
#include <string>

#include "core/properties.h"
#include "module/registration.h"
#include "widgets/layouts.h"

namespace korvel {

namespace {

using Wt::LayoutPosition;
using Wt::WBorderLayout;
using Wt::WFitLayout;
using Wt::WWidget;

}  // namespace

// The enum lists the five slots a border layout offers. Each add_widget below gives hand_to_layout
// two callbacks: one that inspects the widget and may throw, and one that receives ownership as a
// unique_ptr and inserts it.
void register_border_and_fit_layouts(nb::module_ &m) {
  nb::enum_<LayoutPosition>(m, "LayoutPosition")
      .value("North", LayoutPosition::North)
      .value("East", LayoutPosition::East)
      .value("South", LayoutPosition::South)
      .value("West", LayoutPosition::West)
      .value("Center", LayoutPosition::Center);

  nb::class_<WBorderLayout, Wt::WLayout>(m, "WBorderLayout")
      .def(widget_new<WBorderLayout>())
      .def(
          "add_widget",
          [](WBorderLayout &layout, ObjectHandOver<WWidget> &widget, LayoutPosition position) {
            // The inspecting callback only calls checkFree for the requested position; the
            // inserting one places the widget at that same position.
            return hand_to_layout(
                layout, widget, [&](const WWidget &) { layout.checkFree(position); },
                [&](std::unique_ptr<WWidget> w) { layout.addWidget(std::move(w), position); });
          },
          nb::arg("widget"), nb::arg("position"));

  nb::class_<WFitLayout, Wt::WLayout>(m, "WFitLayout")
      .def(widget_new<WFitLayout>())
      .def(
          "add_widget",
          [](WFitLayout &layout, ObjectHandOver<WWidget> &widget) {
            return hand_to_layout(
                layout, widget,
                [&](const WWidget &) {
                  // Any existing item, count() > 0, makes the call raise RuntimeError, since
                  // nanobind maps std::runtime_error to it. A second add_widget therefore fails
                  // until the first child is removed.
                  if (layout.count() > 0)
                    throw std::runtime_error("WFitLayout: the layout has its item already");
                },
                [&](std::unique_ptr<WWidget> w) { layout.addWidget(std::move(w)); });
          },
          nb::arg("widget"),
          "Set the single fitted child. Replacing it requires calling the inherited "
          "removeWidget on the previous one first.");
}

}  // namespace korvel
