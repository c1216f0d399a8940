// register_qr_code_and_maps, its QR-code part: the error-correction levels and WQrCode.
#include <Wt/WBrush.h>
#include <Wt/WQrCode.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/properties.h"
#include "widgets/maps/maps.h"

namespace korvel {

void register_qr_code(nb::module_ &m) {
  using Wt::WQrCode;
  using Level = WQrCode::ErrorCorrectionLevel;
  nb::enum_<Level>(m, "ErrorCorrectionLevel")
      .value("Low", Level::Low)
      .value("Medium", Level::Medium)
      .value("Quartile", Level::Quartile)
      .value("High", Level::High);

  // WInteractWidget is named as the base, so nanobind must already have it registered when this
  // runs. Each constructor is built by widget_new from the listed argument types.
  nb::class_<WQrCode, Wt::WInteractWidget> cls(m, "WQrCode");
  cls.def(widget_new<WQrCode>());
  cls.def(widget_new<WQrCode, const std::string &, double>(), nb::arg("message"),
          nb::arg("square_size"));
  cls.def(widget_new<WQrCode, const std::string &, Level, double>(), nb::arg("message"),
          nb::arg("ecl"), nb::arg("square_size"),
          "Construct with text, error-correction level, and the size in pixels of each QR-code "
          "square.");
  // The getter lambda returns by value, so Python receives a copy of the message; changing the
  // encoded text requires assigning the property, which calls setMessage.
  cls.def_prop_rw(
      "message", [](const WQrCode &q) { return q.message(); },
      [](WQrCode &q, const std::string &message) { q.setMessage(message); },
      nb::for_getter("The text encoded. Mutating triggers a re-paint."),
      nb::for_setter("The text encoded. Mutating triggers a re-paint."),
      nb::for_setter(nb::name("message")));
  cls.def_prop_rw("square_size", &WQrCode::squareSize, &WQrCode::setSquareSize,
                  nb::for_setter(nb::name("square_size")));
  // The error-correction level can only be set; no getter is bound for it.
  cls.def("set_error_correction_level", &WQrCode::setErrorCorrectionLevel, nb::arg("ecl"));
  const char *brush_doc =
      "Brush used to paint the QR squares (default black solid). Tint with a colored brush; "
      "the background stays transparent.";
  // As with message, the getter returns a copy of the brush, so changing the returned WBrush
  // leaves the QR code unchanged until it is assigned back.
  cls.def_prop_rw(
      "brush", [](const WQrCode &q) { return q.brush(); },
      [](WQrCode &q, const Wt::WBrush &brush) { q.setBrush(brush); }, nb::for_getter(brush_doc),
      nb::for_setter(brush_doc), nb::for_setter(nb::name("brush")));
  cls.def_prop_ro("error", &WQrCode::error,
                  "True if the encoder couldn't fit the message at the configured ECL \u2014 try "
                  "Low or shorten the message.");
  // The lambda binds update with no arguments.
  cls.def("update", [](WQrCode &q) { q.update(); });
}

}  // namespace korvel
