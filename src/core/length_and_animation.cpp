// register_length_and_animation: CSS lengths and show/hide animations.
#include <Wt/WAnimation.h>
#include <Wt/WLength.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/repr.h"
#include "module/registration.h"

namespace korvel {

namespace {

std::string length_repr(const Wt::WLength &length) {
  if (length.isAuto()) return "WLength(auto)";
  return "WLength(" + fixed6(length.value()) + ", " + length.cssText() + ")";
}

void register_length(nb::module_ &m) {
  using Wt::LengthUnit;
  nb::enum_<LengthUnit>(m, "LengthUnit")
      .value("FontEm", LengthUnit::FontEm)
      .value("FontEx", LengthUnit::FontEx)
      .value("Pixel", LengthUnit::Pixel)
      .value("Inch", LengthUnit::Inch)
      .value("Centimeter", LengthUnit::Centimeter)
      .value("Millimeter", LengthUnit::Millimeter)
      .value("Point", LengthUnit::Point)
      .value("Pica", LengthUnit::Pica)
      .value("Percentage", LengthUnit::Percentage)
      .value("ViewportWidth", LengthUnit::ViewportWidth)
      .value("ViewportHeight", LengthUnit::ViewportHeight)
      .value("ViewportMin", LengthUnit::ViewportMin)
      .value("ViewportMax", LengthUnit::ViewportMax);

  nb::class_<Wt::WLength>(m, "WLength")
      .def(nb::init<>(), "Default-construct as 'auto' (no explicit length).")
      .def(nb::init<double, LengthUnit>(), nb::arg("value"), nb::arg("unit") = LengthUnit::Pixel)
      .def(nb::init<const std::string &>(), nb::arg("css_text"),
           "Parse a CSS length string \u2014 e.g. 'auto', '50%', '12px', '1em'.")
      .def_prop_ro("is_auto", &Wt::WLength::isAuto)
      .def_prop_ro("value", &Wt::WLength::value)
      .def_prop_ro("unit", &Wt::WLength::unit)
      .def("to_css_text", &Wt::WLength::cssText, "Render as a CSS string Wt's renderer can use.")
      .def("to_pixels", &Wt::WLength::toPixels, nb::arg("font_size") = 16.0,
           "Convert to pixels assuming the given root font size (for em/ex/percentage "
           "resolution).")
      .def("__repr__", &length_repr);
}

void register_animation(nb::module_ &m) {
  using Wt::AnimationEffect;
  using Wt::TimingFunction;
  nb::enum_<AnimationEffect>(m, "AnimationEffect", nb::is_arithmetic())
      .value("SlideInFromLeft", AnimationEffect::SlideInFromLeft)
      .value("SlideInFromRight", AnimationEffect::SlideInFromRight)
      .value("SlideInFromBottom", AnimationEffect::SlideInFromBottom)
      .value("SlideInFromTop", AnimationEffect::SlideInFromTop)
      .value("Pop", AnimationEffect::Pop)
      .value("Fade", AnimationEffect::Fade);

  nb::enum_<TimingFunction>(m, "TimingFunction")
      .value("Ease", TimingFunction::Ease)
      .value("Linear", TimingFunction::Linear)
      .value("EaseIn", TimingFunction::EaseIn)
      .value("EaseOut", TimingFunction::EaseOut)
      .value("EaseInOut", TimingFunction::EaseInOut)
      .value("CubicBezier", TimingFunction::CubicBezier);

  nb::class_<Wt::WAnimation>(m, "WAnimation")
      .def(nb::init<>(), "Default \u2014 an empty animation (no transition).")
      .def(
          "__init__",
          [](Wt::WAnimation *self, int effects, TimingFunction timing, int duration_ms) {
            new (self) Wt::WAnimation(Wt::WFlags<AnimationEffect>(effects), timing, duration_ms);
          },
          nb::arg("effects"), nb::arg("timing") = TimingFunction::Linear,
          nb::arg("duration_ms") = 250,
          "Construct from an effect (or `e1 | e2` to combine a slide with Fade). Timing and "
          "duration default to Linear / 250ms.")
      .def_prop_rw("duration", &Wt::WAnimation::duration, &Wt::WAnimation::setDuration,
                   "Length of the animation in milliseconds.", nb::for_setter(nb::name("duration")))
      .def_prop_rw("timing_function", &Wt::WAnimation::timingFunction,
                   &Wt::WAnimation::setTimingFunction, nb::for_setter(nb::name("timing_function")))
      .def_prop_ro("empty", &Wt::WAnimation::empty, "True for the default (no-effect) animation.");
}

}  // namespace

void register_length_and_animation(nb::module_ &m) {
  register_length(m);
  register_animation(m);
}

}  // namespace korvel
