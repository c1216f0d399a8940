// register_painting_types: the geometry values (WPointF, WRectF, WLineF, WTransform,
// WPainterPath) and the style values (fonts, gradients, shadows, borders, pens, brushes) with
// their enumerations, in the group's order: the first four geometry values, the style values,
// then WPainterPath.
#include <Wt/WBorder.h>
#include <Wt/WBrush.h>
#include <Wt/WColor.h>
#include <Wt/WFont.h>
#include <Wt/WGradient.h>
#include <Wt/WLength.h>
#include <Wt/WLineF.h>
#include <Wt/WPainterPath.h>
#include <Wt/WPen.h>
#include <Wt/WPointF.h>
#include <Wt/WRectF.h>
#include <Wt/WShadow.h>
#include <Wt/WTransform.h>
#include <nanobind/stl/string.h>

#include "core/casters.h"
#include "core/number_text.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WColor;
using Wt::WLength;
using Wt::WString;
// Used by the getters that hand out a member by reference. nanobind wraps the referenced object
// without copying it and keeps the owning Python object alive as long as the returned one exists.
// Changes made through the returned object therefore reach the owner.
constexpr auto reference_internal = nb::rv_policy::reference_internal;

// Registers the four plain geometry values by value, giving Python snake_case names over the
// toolkit's camelCase accessors.
void register_geometry(nb::module_ &m) {
  using Wt::WPointF;
  // nb::for_setter(nb::name(...)) names the setter's parameter so that it shows in the property
  // signature; every read-write property below uses the same pattern.
  nb::class_<WPointF>(m, "WPointF")
      .def(nb::init<>())
      .def(nb::init<double, double>(), nb::arg("x"), nb::arg("y"))
      .def_prop_rw("x", &WPointF::x, &WPointF::setX, nb::for_setter(nb::name("x")))
      .def_prop_rw("y", &WPointF::y, &WPointF::setY, nb::for_setter(nb::name("y")))
      .def("__repr__", [](const WPointF &p) {
        // The first + has a string literal on its left, so this compiles only because fixed6
        // returns a std::string (or a type with a matching operator+). Both coordinates are
        // formatted the same way.
        return "WPointF(x=" + fixed6(p.x()) + ", y=" + fixed6(p.y()) + ")";
      });

  using Wt::WRectF;
  // Position and size are writable, while is_null, is_empty, left and top are computed by the
  // toolkit and exposed read-only.
  nb::class_<WRectF>(m, "WRectF")
      .def(nb::init<>())
      .def(nb::init<double, double, double, double>(), nb::arg("x"), nb::arg("y"), nb::arg("width"),
           nb::arg("height"))
      .def_prop_rw("x", &WRectF::x, &WRectF::setX, nb::for_setter(nb::name("x")))
      .def_prop_rw("y", &WRectF::y, &WRectF::setY, nb::for_setter(nb::name("y")))
      .def_prop_rw("width", &WRectF::width, &WRectF::setWidth, nb::for_setter(nb::name("width")))
      .def_prop_rw("height", &WRectF::height, &WRectF::setHeight,
                   nb::for_setter(nb::name("height")))
      .def_prop_ro("is_null", &WRectF::isNull)
      .def_prop_ro("is_empty", &WRectF::isEmpty)
      .def_prop_ro("left", &WRectF::left)
      .def_prop_ro("top", &WRectF::top)
      .def("__repr__", [](const WRectF &r) {
        // The repr labels width and height as w and h, which differ from the constructor's keyword
        // names width and height.
        return "WRectF(x=" + fixed6(r.x()) + ", y=" + fixed6(r.y()) + ", w=" + fixed6(r.width()) +
               ", h=" + fixed6(r.height()) + ")";
      });

  using Wt::WLineF;
  // Only read-only properties are bound, so a line's endpoints are fixed at construction; p1 and
  // p2 return WPointF values, whose class is bound just above.
  nb::class_<WLineF>(m, "WLineF")
      .def(nb::init<>())
      .def(nb::init<double, double, double, double>(), nb::arg("x1"), nb::arg("y1"), nb::arg("x2"),
           nb::arg("y2"))
      .def_prop_ro("x1", &WLineF::x1)
      .def_prop_ro("y1", &WLineF::y1)
      .def_prop_ro("x2", &WLineF::x2)
      .def_prop_ro("y2", &WLineF::y2)
      .def_prop_ro("p1", &WLineF::p1)
      .def_prop_ro("p2", &WLineF::p2);

  using Wt::WTransform;
  // Only the identity constructor is exposed and no component setters exist, so Python can read
  // m11 through dy but can change them only through reset; adjoint returns a new WTransform.
  nb::class_<WTransform>(m, "WTransform")
      .def(nb::init<>(), "Identity transform.")
      .def_prop_ro("is_identity", &WTransform::isIdentity)
      .def_prop_ro("m11", &WTransform::m11)
      .def_prop_ro("m12", &WTransform::m12)
      .def_prop_ro("m21", &WTransform::m21)
      .def_prop_ro("m22", &WTransform::m22)
      .def_prop_ro("dx", &WTransform::dx)
      .def_prop_ro("dy", &WTransform::dy)
      .def("reset", &WTransform::reset, "Restore the identity transform.")
      .def_prop_ro("determinant", &WTransform::determinant)
      .def("adjoint", &WTransform::adjoint)
      .def(
          "map_point",
          [](const WTransform &t, double x, double y) {
            // The toolkit's map reports its result through output pointers rather than a return
            // value, so two locals receive it.
            double tx, ty;
            t.map(x, y, &tx, &ty);
            // Returned as a Python tuple; with the identity transform, map_point(3, 4) gives (3.0,
            // 4.0).
            return nb::make_tuple(tx, ty);
          },
          nb::arg("x"), nb::arg("y"), "Apply the transform to (x, y) and return (tx, ty).");
}

// The enumerations are registered before WFont, whose constructor and setters take them as
// arguments.
void register_font(nb::module_ &m) {
  using Wt::FontFamily;
  nb::enum_<FontFamily>(m, "FontFamily")
      .value("Default", FontFamily::Default)
      .value("Serif", FontFamily::Serif)
      .value("SansSerif", FontFamily::SansSerif)
      .value("Cursive", FontFamily::Cursive)
      .value("Fantasy", FontFamily::Fantasy)
      .value("Monospace", FontFamily::Monospace);
  using Wt::FontStyle;
  // FontStyle::Normal is exposed as NormalStyle, while FontVariant and FontWeight keep the name
  // Normal, so Python code must write FontStyle.NormalStyle.
  nb::enum_<FontStyle>(m, "FontStyle")
      .value("NormalStyle", FontStyle::Normal)
      .value("Italic", FontStyle::Italic)
      .value("Oblique", FontStyle::Oblique);
  using Wt::FontVariant;
  nb::enum_<FontVariant>(m, "FontVariant")
      .value("Normal", FontVariant::Normal)
      .value("SmallCaps", FontVariant::SmallCaps);
  using Wt::FontWeight;
  // Value pairs with set_weight's value argument, which defaults to 400 when omitted.
  nb::enum_<FontWeight>(m, "FontWeight")
      .value("Normal", FontWeight::Normal)
      .value("Bold", FontWeight::Bold)
      .value("Bolder", FontWeight::Bolder)
      .value("Lighter", FontWeight::Lighter)
      .value("Value", FontWeight::Value);
  using Wt::FontSize;
  nb::enum_<FontSize>(m, "FontSize")
      .value("XXSmall", FontSize::XXSmall)
      .value("XSmall", FontSize::XSmall)
      .value("Small", FontSize::Small)
      .value("Medium", FontSize::Medium)
      .value("Large", FontSize::Large)
      .value("XLarge", FontSize::XLarge)
      .value("XXLarge", FontSize::XXLarge)
      .value("Smaller", FontSize::Smaller)
      .value("Larger", FontSize::Larger)
      .value("FixedSize", FontSize::FixedSize);

  using Wt::WFont;
  // Only setters and size_length are bound, so a font's family, style, variant and weight cannot
  // be read back from Python.
  nb::class_<WFont>(m, "WFont")
      .def(nb::init<>())
      .def(nb::init<FontFamily>(), nb::arg("family"))
      .def(
          "set_family",
          [](WFont &f, FontFamily family, const WString &specific) {
            // The lambda wraps setFamily so that specific_families can default to an empty
            // WString, which lets set_family be called with the generic family alone.
            f.setFamily(family, specific);
          },
          nb::arg("family"), nb::arg("specific_families") = WString(),
          "Generic family + optional comma-separated specific font names (e.g. "
          "setFamily(Monospace, \"'Courier New'\")).")
      .def("set_style", &WFont::setStyle, nb::arg("style"))
      .def("set_variant", &WFont::setVariant, nb::arg("variant"))
      .def("set_weight", &WFont::setWeight, nb::arg("weight"), nb::arg("value") = 400,
           "When weight=Value, the second argument is the CSS numeric weight (100, 200, \u2026, "
           "900).")
      .def(
          "set_size", [](WFont &f, const WLength &size) { f.setSize(size); }, nb::arg("size"),
          "Size as a WLength \u2014 accepts a number (treated as pixels), a WLength('1.2em'), or a "
          "parsed CSS string.")
      .def("size_length", &WFont::sizeLength, nb::arg("medium_size") = 16.0);
}

// GradientStyle is registered first because WGradient's style property returns it.
void register_gradient_and_shadow(nb::module_ &m) {
  using Wt::GradientStyle;
  nb::enum_<GradientStyle>(m, "GradientStyle")
      .value("Linear", GradientStyle::Linear)
      .value("Radial", GradientStyle::Radial);

  using Wt::WGradient;
  // A gradient's geometry is set only through set_linear_gradient or set_radial_gradient; its
  // coordinates are not exposed as properties.
  nb::class_<WGradient>(m, "WGradient")
      .def(nb::init<>())
      .def_prop_ro("style", &WGradient::style)
      .def_prop_ro("is_empty", &WGradient::isEmpty)
      .def("set_linear_gradient", &WGradient::setLinearGradient, nb::arg("x0"), nb::arg("y0"),
           nb::arg("x1"), nb::arg("y1"), "Configure a linear gradient from (x0,y0) to (x1,y1).")
      .def("set_radial_gradient", &WGradient::setRadialGradient, nb::arg("cx"), nb::arg("cy"),
           nb::arg("r"), nb::arg("fx"), nb::arg("fy"),
           "Configure a radial gradient: bounding circle centred at (cx,cy) with radius r, focal "
           "point at (fx,fy).")
      .def(
          "add_color_stop",
          [](WGradient &g, double position, const WColor &color) {
            // The lambda binds the addColorStop form that takes a position and a color; positions
            // outside 0 to 1 are passed on without any check here.
            g.addColorStop(position, color);
          },
          nb::arg("position"), nb::arg("color"),
          "Add a color stop at `position` (0.0 = start, 1.0 = end).")
      .def("clear_color_stops", &WGradient::clearColorStops);

  using Wt::WShadow;
  // The color getter casts away the const of color() and returns with reference_internal, so the
  // Python WColor aliases the shadow's own color and keeps the shadow alive. WPen.color,
  // WPen.width and WBrush.color work the same way.
  nb::class_<WShadow>(m, "WShadow")
      .def(nb::init<>())
      .def(nb::init<double, double, const WColor &, double>(), nb::arg("dx"), nb::arg("dy"),
           nb::arg("color"), nb::arg("blur"))
      .def("set_offsets", &WShadow::setOffsets, nb::arg("dx"), nb::arg("dy"))
      .def("set_color", &WShadow::setColor, nb::arg("color"))
      .def("set_blur", &WShadow::setBlur, nb::arg("blur"))
      .def_prop_ro("offset_x", &WShadow::offsetX)
      .def_prop_ro("offset_y", &WShadow::offsetY)
      .def_prop_ro(
          "color", [](WShadow &s) -> WColor & { return const_cast<WColor &>(s.color()); },
          reference_internal)
      .def_prop_ro("blur", &WShadow::blur)
      .def_prop_ro("none", &WShadow::none, "True for the default (no-shadow) value.");
}

void register_border(nb::module_ &m) {
  using Wt::BorderStyle;
  // The None member is exposed as None_ because BorderStyle.None would be a Python syntax error;
  // pens and brushes below use NoPen and NoBrush instead.
  nb::enum_<BorderStyle>(m, "BorderStyle")
      .value("None_", BorderStyle::None)
      .value("Hidden", BorderStyle::Hidden)
      .value("Dotted", BorderStyle::Dotted)
      .value("Dashed", BorderStyle::Dashed)
      .value("Solid", BorderStyle::Solid)
      .value("Double", BorderStyle::Double)
      .value("Groove", BorderStyle::Groove)
      .value("Ridge", BorderStyle::Ridge)
      .value("Inset", BorderStyle::Inset)
      .value("Outset", BorderStyle::Outset);
  using Wt::BorderWidth;
  nb::enum_<BorderWidth>(m, "BorderWidth")
      .value("Thin", BorderWidth::Thin)
      .value("Medium", BorderWidth::Medium)
      .value("Thick", BorderWidth::Thick)
      .value("Explicit", BorderWidth::Explicit);

  using Wt::WBorder;
  // The two three-argument constructors differ only in the type of width: a BorderWidth preset or
  // an explicit WLength. Style and color can be changed afterwards, but width cannot.
  nb::class_<WBorder>(m, "WBorder")
      .def(nb::init<>())
      .def(nb::init<BorderStyle, BorderWidth, WColor>(), nb::arg("style"), nb::arg("width"),
           nb::arg("color"))
      .def(nb::init<BorderStyle, const WLength &, WColor>(), nb::arg("style"), nb::arg("width"),
           nb::arg("color"),
           "Explicit-width variant \u2014 `width` is a WLength rather than the Thin/Medium/Thick "
           "preset.")
      .def("set_style", &WBorder::setStyle, nb::arg("style"))
      .def("set_color", &WBorder::setColor, nb::arg("color"))
      .def_prop_ro("style", &WBorder::style)
      .def_prop_ro("color", &WBorder::color)
      .def_prop_ro("explicit_width", &WBorder::explicitWidth);
}

void register_pen_and_brush(nb::module_ &m) {
  using Wt::PenStyle;
  nb::enum_<PenStyle>(m, "PenStyle")
      .value("NoPen", PenStyle::None)
      .value("SolidLine", PenStyle::SolidLine)
      .value("DashLine", PenStyle::DashLine)
      .value("DotLine", PenStyle::DotLine)
      .value("DashDotLine", PenStyle::DashDotLine)
      .value("DashDotDotLine", PenStyle::DashDotDotLine);
  using Wt::PenCapStyle;
  // Cap and join members get a suffix (FlatCap, RoundCap, MiterJoin, RoundJoin), which keeps
  // PenCapStyle.Round and PenJoinStyle.Round distinct in Python.
  nb::enum_<PenCapStyle>(m, "PenCapStyle")
      .value("FlatCap", PenCapStyle::Flat)
      .value("SquareCap", PenCapStyle::Square)
      .value("RoundCap", PenCapStyle::Round);
  using Wt::PenJoinStyle;
  nb::enum_<PenJoinStyle>(m, "PenJoinStyle")
      .value("MiterJoin", PenJoinStyle::Miter)
      .value("BevelJoin", PenJoinStyle::Bevel)
      .value("RoundJoin", PenJoinStyle::Round);

  using Wt::WPen;
  // A pen is constructed from nothing, a style or a color; cap style, join style, width and
  // gradient are set afterwards.
  nb::class_<WPen>(m, "WPen")
      .def(nb::init<>())
      .def(nb::init<PenStyle>(), nb::arg("style"))
      .def(nb::init<const WColor &>(), nb::arg("color"))
      .def("set_style", &WPen::setStyle, nb::arg("style"))
      .def("set_cap_style", &WPen::setCapStyle, nb::arg("style"))
      .def("set_join_style", &WPen::setJoinStyle, nb::arg("style"))
      .def("set_width", &WPen::setWidth, nb::arg("width"))
      .def("set_color", &WPen::setColor, nb::arg("color"))
      .def("set_gradient", &WPen::setGradient, nb::arg("gradient"),
           "Use a gradient for the stroke instead of a solid color.")
      .def_prop_ro(
          "color", [](WPen &p) -> WColor & { return const_cast<WColor &>(p.color()); },
          reference_internal)
      .def_prop_ro("style", &WPen::style)
      .def_prop_ro("cap_style", &WPen::capStyle)
      .def_prop_ro("join_style", &WPen::joinStyle)
      .def_prop_ro(
          "width", [](WPen &p) -> WLength & { return const_cast<WLength &>(p.width()); },
          reference_internal);

  using Wt::BrushStyle;
  nb::enum_<BrushStyle>(m, "BrushStyle")
      .value("NoBrush", BrushStyle::None)
      .value("SolidPattern", BrushStyle::Solid)
      .value("Gradient", BrushStyle::Gradient);

  using Wt::WBrush;
  // Neither WPen nor WBrush binds a gradient getter, so a gradient set on them cannot be read back
  // from Python.
  nb::class_<WBrush>(m, "WBrush")
      .def(nb::init<>())
      .def(nb::init<BrushStyle>(), nb::arg("style"))
      .def(nb::init<const WColor &>(), nb::arg("color"))
      .def(nb::init<const Wt::WGradient &>(), nb::arg("gradient"),
           "Construct a gradient-filled brush. style is set to Gradient.")
      .def("set_style", &WBrush::setStyle, nb::arg("style"))
      .def("set_color", &WBrush::setColor, nb::arg("color"))
      .def("set_gradient", &WBrush::setGradient, nb::arg("gradient"),
           "Use a gradient for the fill. Sets style to Gradient.")
      .def_prop_ro(
          "color", [](WBrush &b) -> WColor & { return const_cast<WColor &>(b.color()); },
          reference_internal)
      .def_prop_ro("style", &WBrush::style);
}

void register_painter_path(nb::module_ &m) {
  using Wt::WPainterPath;
  // The second constructor and current_position both use WPointF, which register_geometry has
  // already bound when this runs. move_to and line_to bind the overloads that take two doubles, so
  // Python passes plain coordinates.
  nb::class_<WPainterPath>(m, "WPainterPath")
      .def(nb::init<>())
      .def(nb::init<const Wt::WPointF &>(), nb::arg("start"),
           "Begin the path at the given start point.")
      .def_prop_ro("is_empty", &WPainterPath::isEmpty)
      .def_prop_ro("current_position", &WPainterPath::currentPosition)
      .def("close_sub_path", &WPainterPath::closeSubPath,
           "Close the current sub-path with a line back to its start.")
      .def("move_to", nb::overload_cast<double, double>(&WPainterPath::moveTo), nb::arg("x"),
           nb::arg("y"))
      .def("line_to", nb::overload_cast<double, double>(&WPainterPath::lineTo), nb::arg("x"),
           nb::arg("y"))
      .def(
          "cubic_to",
          nb::overload_cast<double, double, double, double, double, double>(&WPainterPath::cubicTo),
          nb::arg("c1x"), nb::arg("c1y"), nb::arg("c2x"), nb::arg("c2y"), nb::arg("end_x"),
          nb::arg("end_y"),
          "Cubic B\u00e9zier from current position to (end_x, end_y) via control points (c1x, "
          "c1y) and (c2x, c2y).")
      .def("arc_to", &WPainterPath::arcTo, nb::arg("cx"), nb::arg("cy"), nb::arg("radius"),
           nb::arg("start_angle"), nb::arg("sweep_length"),
           "Arc of `radius` centred at (cx, cy); angles in degrees, 0\u00b0 = 3 o'clock, sweeping "
           "counter-clockwise.")
      .def(
          "add_rect",
          [](WPainterPath &p, double x, double y, double w, double h) {
            // Builds the WRectF from the four numbers, so add_rect(0, 0, 10, 5) adds the rectangle
            // with its top-left corner at (0, 0), width 10 and height 5.
            p.addRect(Wt::WRectF(x, y, w, h));
          },
          nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"))
      .def(
          "add_ellipse",
          [](WPainterPath &p, double x, double y, double w, double h) {
            // Takes the same four-number form; the rectangle built from them is the bounding box
            // that addEllipse receives.
            p.addEllipse(Wt::WRectF(x, y, w, h));
          },
          nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"));
}

}  // namespace

// Each helper registers into the same module. Geometry comes first because later bindings, such as
// WLineF's endpoints and WPainterPath's constructor and current_position, use WPointF.
void register_painting_types(nb::module_ &m) {
  register_geometry(m);
  register_font(m);
  register_gradient_and_shadow(m);
  register_border(m);
  register_pen_and_brush(m);
  register_painter_path(m);
}

}  // namespace korvel
