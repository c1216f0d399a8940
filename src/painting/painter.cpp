// register_painter: the painter and the painted widget here, the clickable areas in areas.cpp.
//
// Sections: PainterImage; WPainter (PyPainter, the painter a Python object holds or is lent);
// WPaintedWidget (PyPaintedWidget, painted by a Python callable) and RenderMethod.
#include <Wt/WPaintDevice.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WPainter.h>
#include <Wt/WResource.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "core/casters.h"
#include "core/funnel.h"
#include "core/properties.h"
#include "core/signals.h"
#include "module/registration.h"
#include "painting/painter_group.h"

namespace korvel {

namespace {

using Wt::WPainter;

// --- WPainter ----------------------------------------------------------------------------

/// The toolkit painter behind a Python WPainter: one made from Python on a device, or one a
/// painted widget lends to its paint callable. A lent painter is ended when the call returns,
/// and from then on every member raises RuntimeError; its state stays allocated while Python
/// holds a reference, so a pen or brush read from it never dangles.
class PyPainter {
 public:
  explicit PyPainter(Wt::WPaintDevice *device) : painter_(std::make_unique<WPainter>(device)) {}

  /// Ends painting and makes every later use an error.
  void revoke() {
    painter_->end();
    revoked_ = true;
  }

  WPainter &get() {
    if (revoked_)
      throw std::runtime_error(
          "this WPainter was lent to a paint callback that has returned; paint only inside "
          "the callback");
    return *painter_;
  }

 private:
  std::unique_ptr<WPainter> painter_;
  bool revoked_ = false;
};

constexpr const char *kNotADevice =
    "device must be a WPaintDevice or a WResource that also implements WPaintDevice (e.g. "
    "WPdfImage, WSvgImage)";

// A member that forwards to the toolkit painter (raising once a lent painter is revoked).
template <class... Args, class R>
auto forward(R (WPainter::*member)(Args...)) {
  return [member](PyPainter &p, Args... args) { return (p.get().*member)(args...); };
}

void register_painter_image(nb::module_ &m) {
  using Image = WPainter::Image;
  nb::class_<Image>(m, "PainterImage")
      .def(nb::init<const std::string &, int, int>(), nb::arg("url"), nb::arg("width"),
           nb::arg("height"),
           "Reference an external image at `url` with explicit pixel dimensions.")
      .def(nb::init<const std::string &, const std::string &>(), nb::arg("url"), nb::arg("file"),
           "Reference an image whose pixel dimensions Wt should read from local file `file` "
           "(the URL is what the browser uses; the file is where Wt looks for size metadata).")
      .def_prop_ro("uri", &Image::uri)
      .def_prop_ro("width", &Image::width)
      .def_prop_ro("height", &Image::height);
}

void register_painter_class(nb::module_ &m) {
  using Wt::WLineF;
  using Wt::WPointF;
  using Wt::WRectF;
  using Image = WPainter::Image;
  constexpr auto reference_internal = nb::rv_policy::reference_internal;

  nb::class_<PyPainter> cls(m, "WPainter");
  cls.def(nb::init<Wt::WPaintDevice *>(), nb::arg("device"), nb::keep_alive<1, 2>(),
          "Construct a painter bound to a paint device. The device is not owned; the painter "
          "borrows it for its lifetime.")
      .def(
          "__init__",
          [](PyPainter *self, Wt::WResource *device) {
            auto *paintDevice = dynamic_cast<Wt::WPaintDevice *>(device);
            if (!paintDevice) throw nb::type_error(kNotADevice);
            new (self) PyPainter(paintDevice);
          },
          nb::arg("device"), nb::keep_alive<1, 2>(),
          "Construct from a WResource that also implements WPaintDevice (WPdfImage / "
          "WSvgImage). Equivalent to passing the WPaintDevice view of the same object.")
      .def("save", forward(&WPainter::save),
           "Push the current state (pen, brush, font, transform, clipping) onto an internal "
           "stack. Pair with restore().")
      .def("restore", forward(&WPainter::restore))
      .def("set_pen", forward(&WPainter::setPen), nb::arg("pen"))
      .def("set_brush", forward(&WPainter::setBrush), nb::arg("brush"))
      .def("set_font", forward(&WPainter::setFont), nb::arg("font"))
      .def("set_shadow", forward(&WPainter::setShadow), nb::arg("shadow"),
           "Apply a drop-shadow effect to subsequent draw operations. Pass `korvel.WShadow()` "
           "to clear.")
      // The pen and brush live at one place for the painter's life (save() and restore()
      // copy into it), so these references stay valid and show the restored values.
      .def_prop_ro(
          "pen", [](PyPainter &p) -> Wt::WPen & { return const_cast<Wt::WPen &>(p.get().pen()); },
          reference_internal)
      .def_prop_ro(
          "brush",
          [](PyPainter &p) -> Wt::WBrush & { return const_cast<Wt::WBrush &>(p.get().brush()); },
          reference_internal)
      .def("set_world_transform", forward(&WPainter::setWorldTransform), nb::arg("transform"),
           nb::arg("combine") = false)
      .def("translate", forward<double, double>(&WPainter::translate), nb::arg("dx"), nb::arg("dy"))
      .def("rotate", forward(&WPainter::rotate), nb::arg("angle"),
           "Rotate by `angle` degrees about the origin of the local coordinate system.")
      .def("scale", forward(&WPainter::scale), nb::arg("sx"), nb::arg("sy"))
      .def("set_clipping", forward(&WPainter::setClipping), nb::arg("enabled"))
      .def("set_clip_path", forward(&WPainter::setClipPath), nb::arg("path"))
      .def("draw_line", forward<double, double, double, double>(&WPainter::drawLine), nb::arg("x1"),
           nb::arg("y1"), nb::arg("x2"), nb::arg("y2"))
      .def("draw_rect", forward<double, double, double, double>(&WPainter::drawRect), nb::arg("x"),
           nb::arg("y"), nb::arg("width"), nb::arg("height"))
      .def("draw_ellipse", forward<double, double, double, double>(&WPainter::drawEllipse),
           nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"),
           "Ellipse inscribed in the given bounding rect.")
      .def("draw_arc", forward<double, double, double, double, int, int>(&WPainter::drawArc),
           nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"), nb::arg("start_angle"),
           nb::arg("span_angle"),
           "Arc inscribed in the bounding rect, swept from start to start+span (in 1/16-degree "
           "units, Wt convention).")
      .def("draw_pie", forward<double, double, double, double, int, int>(&WPainter::drawPie),
           nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"), nb::arg("start_angle"),
           nb::arg("span_angle"))
      .def("draw_chord", forward<double, double, double, double, int, int>(&WPainter::drawChord),
           nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"), nb::arg("start_angle"),
           nb::arg("span_angle"))
      .def("draw_point", forward<double, double>(&WPainter::drawPoint), nb::arg("x"), nb::arg("y"))
      .def("draw_path", forward(&WPainter::drawPath), nb::arg("path"))
      .def(
          "draw_lines",
          [](PyPainter &p, const std::vector<WLineF> &lines) { p.get().drawLines(lines); },
          nb::arg("lines"))
      .def(
          "draw_text",
          [](PyPainter &p, double x, double y, double w, double h, int alignment,
             const Wt::WString &text) {
            // The bits go through as they are: AlignmentFlag members combine into an int.
            p.get().drawText(WRectF(x, y, w, h), Wt::WFlags<Wt::AlignmentFlag>(alignment), text);
          },
          nb::arg("x"), nb::arg("y"), nb::arg("width"), nb::arg("height"), nb::arg("alignment"),
          nb::arg("text"),
          "Draw text into the rect. `alignment` is an OR of AlignmentFlag values (e.g. Center | "
          "Middle).")
      .def(
          "draw_image",
          [](PyPainter &p, const WPointF &point, const Image &image) {
            p.get().drawImage(point, image);
          },
          nb::arg("point"), nb::arg("image"),
          "Draw the image at its intrinsic size with top-left at point.")
      .def(
          "draw_image",
          [](PyPainter &p, const WPointF &point, const Image &image, const WRectF &source) {
            p.get().drawImage(point, image, source);
          },
          nb::arg("point"), nb::arg("image"), nb::arg("source_rect"),
          "Draw a sub-region of the image at its intrinsic size. source_rect is in the image's "
          "pixel coordinates.")
      .def(
          "draw_image",
          [](PyPainter &p, const WRectF &dest, const Image &image) {
            p.get().drawImage(dest, image);
          },
          nb::arg("dest_rect"), nb::arg("image"), "Stretch / shrink the image to fill dest_rect.")
      .def(
          "draw_image",
          [](PyPainter &p, const WRectF &dest, const Image &image, const WRectF &source) {
            p.get().drawImage(dest, image, source);
          },
          nb::arg("dest_rect"), nb::arg("image"), nb::arg("source_rect"),
          "Stretch a sub-region of the image into dest_rect.")
      .def_prop_ro("is_active", [](PyPainter &p) { return p.get().isActive(); });
  cls.attr("Image") = m.attr("PainterImage");
}

// --- WPaintedWidget ----------------------------------------------------------------------

class PyPaintedWidget;

// Every painted widget with a callable, so that the callables can be let go when the
// interpreter exits, as the slots are: a widget kept by a container the callable refers to
// (through the module's globals) is a cycle the collector cannot see.
std::mutex paintedMutex;
std::set<PyPaintedWidget *> painted;

/// A painted widget whose paintEvent() calls a Python callable with a painter.
class PyPaintedWidget final : public Wt::WPaintedWidget {
 public:
  ~PyPaintedWidget() override {
    std::lock_guard lock(paintedMutex);
    painted.erase(this);
  }

  /// Installs paint (the caller holds the interpreter lock); the previous callable, if any,
  /// is released here, under the lock.
  void setCallback(nb::object paint) {
    SharedCallable previous = make_shared_callable(std::move(paint));
    {
      std::lock_guard lock(paintedMutex);
      callback_.swap(previous);
      painted.insert(this);
    }
    // Set once and never cleared: a widget without a callable never takes the lock.
    installed_.store(true, std::memory_order_release);
  }

  /// Lets every widget's callable go (at interpreter exit, with the interpreter lock held).
  static void releaseAll() {
    std::vector<SharedCallable> callables;
    {
      std::lock_guard lock(paintedMutex);
      for (PyPaintedWidget *w : painted) callables.push_back(std::move(w->callback_));
      painted.clear();
    }
  }

 protected:
  void paintEvent(Wt::WPaintDevice *device) override {
    if (!installed_.load(std::memory_order_acquire)) return;
    std::exception_ptr failure;
    run_with_gil([&] {
      try {
        SharedCallable paint = callback_;  // the callable installed now; a new one waits
        if (!paint) return;                // let go at interpreter exit
        nb::object painter = nb::cast(new PyPainter(device), nb::rv_policy::take_ownership);
        auto *lent = nb::inst_ptr<PyPainter>(painter);
        try {
          (*paint)(painter);
        } catch (nb::python_error &error) {
          lent->revoke();
          report_unraisable(error, *paint);
          return;
        }
        lent->revoke();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    if (failure) std::rethrow_exception(failure);
  }

 public:
  /// Tells the collector about the callable (see painted_widget_traverse).
  int traverse(visitproc visit, void *arg) const {
    if (callback_) Py_VISIT(callback_->ptr());
    return 0;
  }

 private:
  std::atomic<bool> installed_{false};
  SharedCallable callback_;  // read and replaced under the interpreter lock
};

PyObject *painted_widget_type = nullptr;

// A paint callable often refers back to its widget (through a closure or the module's
// globals): a cycle through C++ the collector sees only this way. Only a Python object that
// owns its widget reports the callable; once the widget belongs to a parent the toolkit holds
// the reference, and a Python subclass's instance is a second handle of the same widget.
int painted_widget_traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (reinterpret_cast<PyObject *>(Py_TYPE(self)) != painted_widget_type) return 0;
  const auto [ready, owned] = nb::inst_state(self);
  if (!ready || !owned) return 0;
  return nb::inst_ptr<PyPaintedWidget>(self)->traverse(visit, arg);
}

PyType_Slot painted_widget_slots[] = {
    {Py_tp_traverse, reinterpret_cast<void *>(&painted_widget_traverse)}, {0, nullptr}};

void register_painted_widget(nb::module_ &m) {
  nb::class_<PyPaintedWidget, Wt::WInteractWidget> cls(m, "WPaintedWidget",
                                                       nb::type_slots(painted_widget_slots));
  painted_widget_type = cls.ptr();
  nb::module_::import_("atexit").attr("register")(
      nb::cpp_function([] { PyPaintedWidget::releaseAll(); }));
  cls.def(widget_new<PyPaintedWidget>())
      .def(nb::new_([](nb::callable paint) {
             auto widget = std::make_unique<PyPaintedWidget>();
             widget->setCallback(std::move(paint));
             return widget.release();
           }),
           nb::arg("paint"),
           "Construct with the paint callback. The callable takes a single WPainter argument "
           "\u2014 use its draw_* methods to render.")
      .def(
          "set_paint_callback",
          [](PyPaintedWidget &w, nb::callable paint) { w.setCallback(std::move(paint)); },
          nb::arg("paint"),
          "Replace the paint callback. The new callback will be used from the next paintEvent "
          "onward; call update() to force a redraw immediately.")
      .def(
          "update", [](PyPaintedWidget &w) { w.update(); },
          "Schedule a repaint. Wt batches paint events \u2014 the actual paintEvent fires after "
          "the current event loop tick.")
      .def("set_preferred_method", &PyPaintedWidget::setPreferredMethod, nb::arg("method"),
           "Render backend: InlineSvgVml, HtmlCanvas, or PngImage. HtmlCanvas is the default on "
           "modern browsers.")
      .def_prop_ro("preferred_method", &PyPaintedWidget::preferredMethod);

  using Wt::RenderMethod;
  nb::enum_<RenderMethod>(m, "RenderMethod")
      .value("InlineSvgVml", RenderMethod::InlineSvgVml)
      .value("HtmlCanvas", RenderMethod::HtmlCanvas)
      .value("PngImage", RenderMethod::PngImage);
}

}  // namespace

void register_painter_classes(nb::module_ &m) {
  register_painter_image(m);
  register_painter_class(m);
  register_painted_widget(m);
}

void register_painter(nb::module_ &m) {
  register_painter_classes(m);
  register_areas(m);
}

}  // namespace korvel
