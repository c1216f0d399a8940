// register_layouts: WLayout, LayoutDirection, WBoxLayout, WHBoxLayout, WVBoxLayout,
// WGridLayout.
#include "widgets/layouts.h"

#include <Wt/WBoxLayout.h>
#include <Wt/WGridLayout.h>
#include <Wt/WLayout.h>
#include <Wt/WLength.h>

#include <cmath>
#include <string>

#include "core/casters.h"
#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WBoxLayout;
using Wt::WGridLayout;
using Wt::WWidget;

// A stretch of zero is allowed and is the default for add_widget and add_stretch. Only a negative
// value raises ValueError, and it does so before anything reaches the layout.
void check_stretch(int stretch) {
  if (stretch < 0) throw nb::value_error("a stretch factor cannot be negative");
}

// Valid indices run from 0 to MaxTracks - 1. what names the track in the message, so
// check_track("row", -1) raises IndexError saying that row -1 is out of range.
void check_track(const char *what, int index) {
  if (index < 0 || index >= WGridLayout::MaxTracks)
    throw nb::index_error((std::string(what) + " " + std::to_string(index) +
                           " is out of range (a grid has at most 1000)")
                              .c_str());
}

// The stretch check runs inside the check step of hand_to_layout, after the layout's
// checkAdoptable. A negative stretch therefore leaves the widget with Python, and the layout is
// unchanged.
nb::object box_add(WBoxLayout &layout, ObjectHandOver<WWidget> &widget, int stretch) {
  return hand_to_layout(
      layout, widget, [stretch](const WWidget &) { check_stretch(stretch); },
      [&](std::unique_ptr<WWidget> w) { layout.addWidget(std::move(w), stretch); });
}

void register_box_layout(nb::module_ &m) {
  nb::class_<WBoxLayout, Wt::WLayout>(m, "WBoxLayout")
      .def(widget_new<WBoxLayout, Wt::LayoutDirection>(), nb::arg("direction"))
      .def("add_widget", &box_add, nb::arg("widget"), nb::arg("stretch") = 0)
      .def(
          "add_widgets",
          [](WBoxLayout &layout, nb::list widgets) {
            // Holds one returned Python object per element, so the result lines up with the input
            // list in order.
            nb::list added;
            for (nb::handle widget : widgets) {
              // Each element goes through the same conversion as a single argument; the
              // first that fails ends the call, leaving the earlier ones added.
              nb::detail::make_caster<ObjectHandOver<WWidget>> caster;
              caster.from_python(widget, 0, nullptr);
              // Every element is added with stretch 0. The caster's conversion operator yields the
              // ObjectHandOver reference that box_add takes.
              added.append(box_add(layout, caster.operator ObjectHandOver<WWidget> &(), 0));
            }
            return added;
          },
          nb::arg("widgets"))
      .def(
          "add_stretch",
          [](WBoxLayout &layout, int stretch) {
            // The check comes first so that a negative value never reaches addStretch.
            check_stretch(stretch);
            layout.addStretch(stretch);
          },
          nb::arg("stretch") = 0)
      .def(
          "add_spacing",
          [](WBoxLayout &layout, double size_px) {
            // NaN and the infinities fail isfinite. So -1.0, nan and inf all raise ValueError,
            // while 0.0 is accepted.
            if (!std::isfinite(size_px) || size_px < 0)
              throw nb::value_error("the spacing must be a finite number of pixels, 0 or more");
            // The size is always treated as pixels, because Python cannot pass any other unit.
            layout.addSpacing(Wt::WLength(size_px, Wt::LengthUnit::Pixel));
          },
          nb::arg("size_px"));

  // The horizontal and vertical box layouts each take only a no-argument constructor. Their
  // direction comes from the class, and they inherit the WBoxLayout methods.
  nb::class_<Wt::WHBoxLayout, WBoxLayout>(m, "WHBoxLayout").def(widget_new<Wt::WHBoxLayout>());
  nb::class_<Wt::WVBoxLayout, WBoxLayout>(m, "WVBoxLayout").def(widget_new<Wt::WVBoxLayout>());
}

void register_grid_layout(nb::module_ &m) {
  nb::class_<WGridLayout, Wt::WLayout> cls(m, "WGridLayout");
  cls.def(widget_new<WGridLayout>())
      .def(
          "add_widget",
          [](WGridLayout &layout, ObjectHandOver<WWidget> &widget, int row, int column,
             int row_span, int column_span) {
            // Every check sits in the first lambda, so any failure raises before ownership moves
            // and leaves the widget with Python.
            return hand_to_layout(
                layout, widget,
                [&](const WWidget &) {
                  check_track("row", row);
                  check_track("column", column);
                  if (row_span < 1 || column_span < 1)
                    throw nb::value_error("a span must be 1 or more");
                  // Comparing span > MaxTracks - row keeps the sum row + span from overflowing an
                  // int when the span is huge. With the 1000 tracks the message names, row 998
                  // accepts row_span 2 (2 > 2 is false) and rejects row_span 3.
                  if (row_span > WGridLayout::MaxTracks - row ||
                      column_span > WGridLayout::MaxTracks - column)
                    throw nb::value_error("the span reaches past the grid's 1000 tracks");
                  // isFree runs last, so it only ever sees a range already known to lie inside the
                  // grid. An occupied cell raises RuntimeError naming the top-left cell of the
                  // request.
                  if (!layout.isFree(row, column, row_span, column_span))
                    throw std::runtime_error("WGridLayout: the cell at row " + std::to_string(row) +
                                             ", column " + std::to_string(column) + " is taken");
                },
                [&](std::unique_ptr<WWidget> w) {
                  layout.addWidget(std::move(w), row, column, row_span, column_span);
                });
          },
          nb::arg("widget"), nb::arg("row"), nb::arg("column"), nb::arg("row_span") = 1,
          nb::arg("column_span") = 1)
      .def(
          "set_row_stretch",
          [](WGridLayout &layout, int row, int stretch) {
            // The row is checked against the same bounds as add_widget, then the stretch is
            // checked, and only then does the call reach setRowStretch.
            check_track("row", row);
            check_stretch(stretch);
            layout.setRowStretch(row, stretch);
          },
          nb::arg("row"), nb::arg("stretch"))
      .def(
          "set_column_stretch",
          [](WGridLayout &layout, int column, int stretch) {
            check_track("column", column);
            check_stretch(stretch);
            layout.setColumnStretch(column, stretch);
          },
          nb::arg("column"), nb::arg("stretch"));
  // row_count and column_count can only be read; they change as widgets are added.
  value_property_ro<int>(cls, "row_count", &WGridLayout::rowCount);
  value_property_ro<int>(cls, "column_count", &WGridLayout::columnCount);
}

}  // namespace

// WLayout is registered before the box and grid layouts because nanobind needs a base bound before
// the classes that derive from it.
void register_layouts(nb::module_ &m) {
  // No constructor and no members: the type set_layout takes, and the base of the layouts.
  nb::class_<Wt::WLayout>(m, "WLayout");
  nb::enum_<Wt::LayoutDirection>(m, "LayoutDirection")
      .value("LeftToRight", Wt::LayoutDirection::LeftToRight)
      .value("RightToLeft", Wt::LayoutDirection::RightToLeft)
      .value("TopToBottom", Wt::LayoutDirection::TopToBottom)
      .value("BottomToTop", Wt::LayoutDirection::BottomToTop);
  register_box_layout(m);
  register_grid_layout(m);
}

}  // namespace korvel
