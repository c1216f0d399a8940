// register_painter, its clickable areas: WAbstractArea, WCircleArea, WRectArea and
// WPolygonArea, and the members of the painted widget and of the image that take an area
// over (add_area, insert_area).
#include <Wt/WAbstractArea.h>
#include <Wt/WCircleArea.h>
#include <Wt/WImage.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WLink.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WPointF.h>
#include <Wt/WPolygonArea.h>
#include <Wt/WRectArea.h>
#include <Wt/WRectF.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <string>
#include <vector>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "painting/painter_group.h"

namespace korvel {

namespace {

using Wt::WAbstractArea;

// Docstring for WPaintedWidget's add_area. WImage's add_area gets its own text, and insert_area
// gets none.
constexpr const char *kAddAreaDoc =
    "Attach an image-map area (WRectArea / WCircleArea / WPolygonArea) that becomes a "
    "clickable region on top of the painted output.";

// The widget behind self, for a class bound elsewhere: its Python class is a WInteractWidget
// whose toolkit object is a W.
template <class W>
W &widget_of(nb::handle self) {
  // A self that is not a WInteractWidget fails in nb::cast itself. One that is an interact widget
  // of another type gives null from dynamic_cast and gets the TypeError below.
  auto *widget = dynamic_cast<W *>(nb::cast<Wt::WInteractWidget *>(self));
  if (!widget) throw nb::type_error("this widget takes no areas");
  return *widget;
}

// add_area and insert_area on the Python class cls, for widgets of type W. The index is
// checked before the area is taken, so a refused area stays Python's.
template <class W>
void add_area_members(nb::handle cls, const char *addDoc) {
  // Returns without adding anything when the class handle is empty or add_area is already present.
  // This covers a second call, and also a subclass that inherits add_area from a base class; such
  // a subclass keeps the base's members, which resolve the base's W.
  if (!cls.is_valid() || nb::hasattr(cls, "add_area")) return;
  // nb::is_method and nb::scope make this a method of cls, so Python passes the widget instance as
  // self.
  nb::setattr(cls, "add_area",
              nb::cpp_function(
                  [](nb::handle self, ObjectHandOver<WAbstractArea> &area) {
                    // The widget is resolved before the hand-over, so a wrong self raises while
                    // the area still belongs to Python.
                    W &widget = widget_of<W>(self);
                    // The check does nothing because addArea accepts any area at the end. The
                    // second callback receives ownership only after the check passes.
                    return hand_over_checked(
                        area, [](const WAbstractArea &) {},
                        [&](std::unique_ptr<WAbstractArea> a) { widget.addArea(std::move(a)); });
                  },
                  nb::scope(cls), nb::name("add_area"), nb::is_method(), nb::arg("area"), addDoc));
  nb::setattr(
      cls, "insert_area",
      nb::cpp_function(
          [](nb::handle self, int index, ObjectHandOver<WAbstractArea> &area) {
            W &widget = widget_of<W>(self);
            return hand_over_checked(
                area,
                [&](const WAbstractArea &) {
                  // The count is read when the check runs, so the accepted range matches the areas
                  // at that moment. For example, with 3 areas, indices 0 to 3 are accepted (3
                  // appends at the end), and 4 raises "out of range (0 to 3)".
                  const auto count = static_cast<int>(widget.areas().size());
                  if (index < 0 || index > count)
                    throw nb::index_error(("area index " + std::to_string(index) +
                                           " is out of range (0 to " + std::to_string(count) + ")")
                                              .c_str());
                },
                [&](std::unique_ptr<WAbstractArea> a) { widget.insertArea(index, std::move(a)); });
          },
          nb::scope(cls), nb::name("insert_area"), nb::is_method(), nb::arg("index"),
          nb::arg("area")));
}

}  // namespace

// WAbstractArea is bound before its three shapes because each shape names it as a base. WObject
// must already be bound for the same reason.
void register_areas(nb::module_ &m) {
  nb::class_<WAbstractArea, Wt::WObject> area(m, "WAbstractArea");
  area.def("set_link", &WAbstractArea::setLink, nb::arg("link"))
      .def("set_alternate_text", &WAbstractArea::setAlternateText, nb::arg("text"))
      .def("set_tool_tip", &WAbstractArea::setToolTip, nb::arg("text"))
      .def("set_style_class", &WAbstractArea::setStyleClass, nb::arg("style_class"))
      .def_prop_rw("hole", &WAbstractArea::isHole, &WAbstractArea::setHole,
                   "When True, this area is treated as a hole (transparent to clicks) cut out of "
                   "the surrounding map.",
                   nb::for_setter(nb::name("hole")))
      .def_prop_rw("transformable", &WAbstractArea::isTransformable,
                   &WAbstractArea::setTransformable, nb::for_setter(nb::name("transformable")));
  signal_property(area, "clicked", &WAbstractArea::clicked);

  using Wt::WCircleArea;
  // The shape constructors take integer coordinates, except the WRectF overload of WRectArea and
  // the point list of WPolygonArea.
  nb::class_<WCircleArea, WAbstractArea>(m, "WCircleArea")
      .def(widget_new<WCircleArea>())
      .def(widget_new<WCircleArea, int, int, int>(), nb::arg("x"), nb::arg("y"), nb::arg("radius"))
      .def(
          "set_center", [](WCircleArea &a, int x, int y) { a.setCenter(x, y); }, nb::arg("x"),
          nb::arg("y"))
      .def_prop_ro("center_x", &WCircleArea::centerX)
      .def_prop_ro("center_y", &WCircleArea::centerY)
      .def_prop_rw("radius", &WCircleArea::radius, &WCircleArea::setRadius,
                   nb::for_setter(nb::name("radius")));

  using Wt::WRectArea;
  nb::class_<WRectArea, WAbstractArea>(m, "WRectArea")
      .def(widget_new<WRectArea>())
      .def(widget_new<WRectArea, int, int, int, int>(), nb::arg("x"), nb::arg("y"),
           nb::arg("width"), nb::arg("height"))
      .def(widget_new<WRectArea, const Wt::WRectF &>(), nb::arg("rect"));

  using Wt::WPolygonArea;
  // add_point appends one vertex. set_points replaces the whole outline with the given list.
  nb::class_<WPolygonArea, WAbstractArea>(m, "WPolygonArea")
      .def(widget_new<WPolygonArea>())
      .def(widget_new<WPolygonArea, const std::vector<Wt::WPointF> &>(), nb::arg("points"))
      .def(
          "add_point", [](WPolygonArea &a, double x, double y) { a.addPoint(x, y); }, nb::arg("x"),
          nb::arg("y"))
      .def("set_points", &WPolygonArea::setPoints, nb::arg("points"));

  // The painted widget's class comes from the painter's part of this group; the image's
  // from the basic widgets.
  if (nb::hasattr(m, "WPaintedWidget"))
    add_area_members<Wt::WPaintedWidget>(m.attr("WPaintedWidget"), kAddAreaDoc);
  // Unlike WPaintedWidget above, WImage is read without a hasattr check, so a module lacking it
  // raises AttributeError here. When WPaintedWidget is missing, that class simply gets no area
  // members.
  add_area_members<Wt::WImage>(m.attr("WImage"),
                               "Attach an image-map area (WRectArea / WCircleArea / "
                               "WPolygonArea) that becomes a clickable region of the image.");
}

}  // namespace korvel
