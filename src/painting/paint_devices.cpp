// register_paint_devices: PaintDeviceFeatureFlag, WPaintDevice, WVectorImage, WSvgImage,
// WCanvasPaintDevice, WMeasurePaintDevice and WPdfImage.
#include <Wt/WCanvasPaintDevice.h>
#include <Wt/WLength.h>
#include <Wt/WMeasurePaintDevice.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WPdfImage.h>
#include <Wt/WRectF.h>
#include <Wt/WResource.h>
#include <Wt/WSvgImage.h>
#include <Wt/WVectorImage.h>
#include <nanobind/stl/string.h>

#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WLength;

// __new__ of the measuring device: the instance made for the requested class (the subclass
// step of the hand-over rules) keeps the delegate's Python object alive, so that a device
// made in one expression with its delegate never measures through freed memory.
struct NewKeepingDelegate {
  // Nothing needs checking or converting before the constructor runs.
  static void precall(PyObject **, size_t, nb::detail::cleanup_list *) {}
  // nanobind's own __new__ fixup must run first, because it adjusts the returned instance to the
  // requested class. The keep-alive is then attached to that final object.
  static void postcall(PyObject **args, size_t nargs, PyObject *&ret) {
    nb::detail::new_returntype_fixup_policy::postcall(args, nargs, ret);
    // args[0] is cls, so args[1] is the delegate. A null ret means construction failed, and there
    // is nothing to tie the delegate to.
    if (ret) nb::detail::keep_alive(ret, args[1]);
  }
};

constexpr const char *kSvgDoc =
    "Create an SVG paint surface of the given size. Construct a WPainter against it, paint, "
    "then mount the WSvgImage on a URL \u2014 clients fetch the SVG text.";
constexpr const char *kMeasureDoc =
    "Construct over an underlying device \u2014 `delegate` is consulted for font metrics but no "
    "rendering reaches it.";
constexpr const char *kPdfDoc =
    "Create a PDF paint surface with the given page dimensions (typically in WLength.Point "
    "units \u2014 A4 portrait is roughly 595\u00d7842 pt).";
constexpr const char *kFontCollectionDoc =
    "Search `directory` (and, when `recursive`, its subdirectories) for TrueType and Type1 "
    "fonts, which then become available to text drawing: a font is referenced through "
    "WFont.set_family. Without registered fonts the PDF uses only the 14 standard base fonts "
    "built into the PDF library.";

}  // namespace

void register_paint_devices(nb::module_ &m) {
  // The Python member names differ from the C++ ones (HasFontMetrics for FontMetrics, CanWordWrap
  // for WordWrap). Arithmetic allows the members to be ORed.
  nb::enum_<Wt::PaintDeviceFeatureFlag>(m, "PaintDeviceFeatureFlag", nb::is_arithmetic())
      .value("HasFontMetrics", Wt::PaintDeviceFeatureFlag::FontMetrics)
      .value("CanWordWrap", Wt::PaintDeviceFeatureFlag::WordWrap);

  using Wt::WPaintDevice;
  // No constructor is bound, so Python obtains paint devices only through the subclasses below.
  nb::class_<WPaintDevice>(m, "WPaintDevice")
      .def_prop_ro("width", [](const WPaintDevice &d) { return d.width(); })
      .def_prop_ro("height", [](const WPaintDevice &d) { return d.height(); });

  nb::class_<Wt::WVectorImage, WPaintDevice>(m, "WVectorImage");

  using Wt::WSvgImage;
  // WSvgImage is registered under WResource, not WPaintDevice. A WPainter accepts it through its
  // WResource constructor, which casts it to WPaintDevice.
  nb::class_<WSvgImage, Wt::WResource>(m, "WSvgImage")
      .def(nb::new_([](const WLength &width, const WLength &height) {
             return new WSvgImage(width, height, false);
           }),
           nb::arg("width"), nb::arg("height"), kSvgDoc);

  using Wt::WCanvasPaintDevice;
  nb::class_<WCanvasPaintDevice, WPaintDevice>(m, "WCanvasPaintDevice")
      .def(nb::new_([](const WLength &width, const WLength &height) {
             return new WCanvasPaintDevice(width, height, false);
           }),
           nb::arg("width"), nb::arg("height"));

  using Wt::WMeasurePaintDevice;
  // The device is built in __new__, so the delegate is bound once at creation. The empty __init__
  // accepts the same argument because Python passes it to both steps.
  nb::class_<WMeasurePaintDevice, WPaintDevice>(m, "WMeasurePaintDevice")
      .def_static(
          "__new__",
          [](nb::handle, WPaintDevice *delegate) { return new WMeasurePaintDevice(delegate); },
          nb::arg("cls"), nb::arg("delegate"), nb::call_policy<NewKeepingDelegate>(), kMeasureDoc)
      .def(
          "__init__", [](nb::handle, WPaintDevice *) {}, nb::arg("delegate"), kMeasureDoc)
      .def_prop_ro(
          "bounding_rect", [](const WMeasurePaintDevice &d) { return d.boundingRect(); },
          "Union of every WRectF that's been painted into the measure device so far.");

  using Wt::WPdfImage;
  // Like WSvgImage, this is bound as a WResource. add_font_collection searches subdirectories
  // unless recursive is False.
  nb::class_<WPdfImage, Wt::WResource>(m, "WPdfImage")
      .def(nb::new_([](const WLength &width, const WLength &height) {
             return new WPdfImage(width, height);
           }),
           nb::arg("width"), nb::arg("height"), kPdfDoc)
      .def("add_font_collection", &WPdfImage::addFontCollection, nb::arg("directory"),
           nb::arg("recursive") = true, kFontCollectionDoc);
}

}  // namespace korvel
