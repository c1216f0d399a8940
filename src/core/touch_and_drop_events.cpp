// register_touch_and_drop_events: Touch, WTouchEvent, WGestureEvent, WScrollEvent,
// DropEventOriginalEventType, WDropEvent; the signal wrappers that carry them; and the members
// of the widget bases that give them (touch and gesture signals, dragging, drops, scrolling),
// added to those classes here, where their types are.
#include <Wt/WContainerWidget.h>
#include <Wt/WEvent.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WWebWidget.h>
#include <nanobind/stl/optional.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <optional>
#include <vector>

#include "core/casters.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::Touch;
using Wt::WDropEvent;
using Wt::WGestureEvent;
using Wt::WScrollEvent;
using Wt::WTouchEvent;

// Binds the event value types and the signal wrappers that carry them; the members added by
// register_widget_members return those wrappers.
void register_events(nb::module_ &m) {
  nb::class_<Touch>(m, "Touch")
      .def("document", &Touch::document, "Touch position relative to the document, as Coordinates.")
      .def("window", &Touch::window, "Touch position relative to the visible window.")
      .def("screen", &Touch::screen, "Touch position relative to the physical screen.")
      .def("widget", &Touch::widget, "Touch position relative to the target widget.")
      .def("identifier", &Touch::identifier,
           "The browser's number for this finger, the same while it stays on the screen.");

  // Each lambda returns the toolkit's vector by value, so every read of a property converts a
  // fresh copy into a new Python list rather than a view into the event.
  nb::class_<WTouchEvent>(m, "WTouchEvent")
      .def_prop_ro(
          "touches", [](const WTouchEvent &e) { return e.touches(); },
          "List[Touch] \u2014 every finger currently touching the screen.")
      .def_prop_ro(
          "target_touches", [](const WTouchEvent &e) { return e.targetTouches(); },
          "List[Touch] \u2014 fingers whose touch started inside this widget.")
      .def_prop_ro(
          "changed_touches", [](const WTouchEvent &e) { return e.changedTouches(); },
          "List[Touch] \u2014 fingers whose state changed in this event.");

  // Scale and rotation are read-only: the event is a value the toolkit fills in, and slots only
  // read it.
  nb::class_<WGestureEvent>(m, "WGestureEvent")
      .def_prop_ro("scale", &WGestureEvent::scale)
      .def_prop_ro("rotation", &WGestureEvent::rotation);

  nb::class_<WScrollEvent>(m, "WScrollEvent")
      .def_prop_ro("scroll_x", &WScrollEvent::scrollX)
      .def_prop_ro("scroll_y", &WScrollEvent::scrollY)
      .def_prop_ro("viewport_width", &WScrollEvent::viewportWidth)
      .def_prop_ro("viewport_height", &WScrollEvent::viewportHeight);

  nb::enum_<WDropEvent::OriginalEventType>(m, "DropEventOriginalEventType")
      .value("Mouse", WDropEvent::OriginalEventType::Mouse)
      .value("Touch", WDropEvent::OriginalEventType::Touch);

  // The source property uses reference_internal, which keeps the event's Python object alive while
  // the result is held but does nothing for the source widget itself.
  nb::class_<WDropEvent>(m, "WDropEvent")
      .def_prop_ro("source", &WDropEvent::source, nb::rv_policy::reference_internal,
                   "The WObject that was the drag source. Don't outlive the slot call \u2014 the "
                   "pointer's lifetime is the source widget's.")
      .def_prop_ro("mime_type", &WDropEvent::mimeType)
      .def_prop_ro("event_type", &WDropEvent::originalEventType,
                   "DropEventOriginalEventType \u2014 whether the drop originated from a mouse or "
                   "a touch event.")
      // Copies, so that an event kept after the slot is still sound.
      .def_prop_ro(
          "mouse_event",
          [](const WDropEvent &e) -> std::optional<Wt::WMouseEvent> {
            // A null mouse event becomes None; otherwise the pointed-to event is copied into the
            // optional, and that copy is what Python receives.
            if (const Wt::WMouseEvent *mouse = e.mouseEvent()) return *mouse;
            return std::nullopt;
          },
          "The originating WMouseEvent, or None when event_type is Touch.")
      .def_prop_ro(
          "touch_event",
          [](const WDropEvent &e) -> std::optional<WTouchEvent> {
            // Same pattern as mouse_event: a null touch event gives None, anything else is copied.
            if (const WTouchEvent *touch = e.touchEvent()) return *touch;
            return std::nullopt;
          },
          "The originating WTouchEvent, or None when event_type is Mouse.");

  // Each wrapper pairs a signal type with the event type its slots receive.
  bind_signal_wrapper<Wt::EventSignal<WTouchEvent>, WTouchEvent>(m, "TouchEventSignal");
  bind_signal_wrapper<Wt::EventSignal<WGestureEvent>, WGestureEvent>(m, "GestureEventSignal");
  bind_signal_wrapper<Wt::EventSignal<WScrollEvent>, WScrollEvent>(m, "ScrollEventSignal");
  // Drops travel on a plain Signal, not an EventSignal like the three above, so the wrapper is
  // bound for that type.
  bind_signal_wrapper<Wt::Signal<WDropEvent>, WDropEvent>(m, "DropEventSignal");
}

// Adds a method (or, with as_property, a read-only property) to a class bound elsewhere.
template <class Func, class... Extra>
void add_member(nb::handle cls, const char *name, bool as_property, Func &&f,
                const Extra &...extra) {
  // nb::scope and nb::is_method make the function take self like a method defined in the class
  // body, so the lambda's first parameter receives the instance.
  nb::object function = nb::cpp_function(std::forward<Func>(f), nb::scope(cls), nb::name(name),
                                         nb::is_method(), extra...);
  // Calling the built-in property type with the function alone makes a getter-only property;
  // setting it on the class reaches every subclass that does not define the same name.
  if (as_property)
    cls.attr(name) = nb::handle(reinterpret_cast<PyObject *>(&PyProperty_Type))(function);
  else
    cls.attr(name) = function;
}

// Exposes a WInteractWidget signal accessor as a read-only property; reference_internal keeps the
// widget's handle alive while the returned signal wrapper is held.
template <class Sig>
void add_signal(nb::handle cls, const char *name, Sig &(Wt::WInteractWidget::*accessor)()) {
  add_member(
      cls, name, true, [accessor](Wt::WInteractWidget &w) -> Sig & { return (w.*accessor)(); },
      nb::rv_policy::reference_internal);
}

// The drop members are called on WWebWidget but bound on WWidget, so a widget that is not a
// WWebWidget gets a TypeError instead of a null dereference.
Wt::WWebWidget &web_widget(Wt::WWidget &widget) {
  auto *web = dynamic_cast<Wt::WWebWidget *>(&widget);
  if (!web) throw nb::type_error("this widget cannot take drops");
  return *web;
}

// The classes are looked up with nb::type, so they must already be registered when this runs.
void register_widget_members() {
  using Wt::WInteractWidget;
  nb::handle interact = nb::type<WInteractWidget>();
  add_signal(interact, "touch_started", &WInteractWidget::touchStarted);
  add_signal(interact, "touch_moved", &WInteractWidget::touchMoved);
  add_signal(interact, "touch_ended", &WInteractWidget::touchEnded);
  add_signal(interact, "gesture_started", &WInteractWidget::gestureStarted);
  add_signal(interact, "gesture_changed", &WInteractWidget::gestureChanged);
  add_signal(interact, "gesture_ended", &WInteractWidget::gestureEnded);
  // drag_widget and source_widget take None, which reaches the lambda as a null pointer; the other
  // two arguments have defaults.
  add_member(
      interact, "set_draggable", false,
      [](WInteractWidget &w, const std::string &mime_type, Wt::WWidget *drag_widget,
         bool is_drag_widget_only, Wt::WObject *source_widget) {
        w.setDraggable(mime_type, drag_widget, is_drag_widget_only, source_widget);
      },
      nb::arg("mime_type"), nb::arg("drag_widget").none() = nb::none(),
      nb::arg("is_drag_widget_only") = false, nb::arg("source_widget").none() = nb::none(),
      "Let the user drag this widget onto widgets that accept `mime_type` (accept_drops). A "
      "drop names `source_widget` as its source, this widget when None. `drag_widget` and "
      "`is_drag_widget_only` are accepted for Wt's signature; the browser shows the widget "
      "itself while it is dragged.");
  add_member(interact, "unset_draggable", false, [](WInteractWidget &w) { w.unsetDraggable(); });

  nb::handle widget = nb::type<Wt::WWidget>();
  // Bound on WWidget so that every widget class has it; whether the widget can take drops is
  // checked only when it is called.
  add_member(
      widget, "accept_drops", false,
      [](Wt::WWidget &w, const std::string &mime_type, const Wt::WString &hover_style_class) {
        web_widget(w).acceptDrops(mime_type, hover_style_class);
      },
      nb::arg("mime_type"), nb::arg("hover_style_class") = Wt::WString(),
      "Accept drops of widgets made draggable as `mime_type`; `hover_style_class` is added to "
      "this widget while such a drag is over it. Drops arrive at `dropped`.");
  add_member(
      widget, "stop_accept_drops", false,
      [](Wt::WWidget &w, const std::string &mime_type) {
        web_widget(w).stopAcceptDrops(mime_type);
      },
      nb::arg("mime_type"));
  // A property like the touch signals: the toolkit's signal comes back by reference, with the
  // widget kept alive through reference_internal.
  add_member(
      widget, "dropped", true,
      [](Wt::WWidget &w) -> Wt::Signal<WDropEvent> & { return web_widget(w).dropped(); },
      nb::rv_policy::reference_internal,
      "DropEventSignal \u2014 a WDropEvent for each accepted drop on this widget.");

  // Only WContainerWidget and its subclasses get scrolled, since the accessor is called on a
  // container.
  add_member(
      nb::type<Wt::WContainerWidget>(), "scrolled", true,
      [](Wt::WContainerWidget &c) -> Wt::EventSignal<WScrollEvent> & { return c.scrolled(); },
      nb::rv_policy::reference_internal);
}

}  // namespace

// Event and signal types are bound first, then the members are added to the widget classes that
// are already bound.
void register_touch_and_drop_events(nb::module_ &m) {
  register_events(m);
  register_widget_members();
}

}  // namespace korvel
