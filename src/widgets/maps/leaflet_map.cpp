// register_qr_code_and_maps, its Leaflet part: the coordinate, the map items (hand-over of
// items and of content widgets into the toolkit), the map, and the class aliases on it.
#include <Wt/Json/Object.h>
#include <Wt/WLeafletMap.h>
#include <nanobind/stl/string.h>

#include <utility>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/repr.h"
#include "core/signal_wrappers.h"
#include "widgets/maps/maps.h"

namespace korvel {

namespace {

using Wt::WLeafletMap;
using Coordinate = WLeafletMap::Coordinate;
using AbstractMapItem = WLeafletMap::AbstractMapItem;
using AbstractOverlayItem = WLeafletMap::AbstractOverlayItem;
using Popup = WLeafletMap::Popup;
using Tooltip = WLeafletMap::Tooltip;
using Marker = WLeafletMap::Marker;
using LeafletMarker = WLeafletMap::LeafletMarker;
using WidgetMarker = WLeafletMap::WidgetMarker;

// The policy nanobind's own __new__ constructors use: a Python subclass gets its instance.
using NewPolicy = nb::call_policy<nb::detail::new_returntype_fixup_policy>;

// The check of a widget that an item takes with no map to go into yet.
void check_parentless(const Wt::WWidget &widget) { Wt::WWidget::checkParentless(&widget); }

void register_coordinate(nb::module_ &m) {
  // The Leaflet coordinate is a separate value class from the Google one, with the same
  // constructors and properties.
  nb::class_<Coordinate>(m, "LeafletMapCoordinate")
      .def(nb::init<>())
      .def(nb::init<double, double>(), nb::arg("latitude"), nb::arg("longitude"))
      .def_prop_rw("latitude", &Coordinate::latitude, &Coordinate::setLatitude,
                   nb::for_setter(nb::name("latitude")))
      .def_prop_rw("longitude", &Coordinate::longitude, &Coordinate::setLongitude,
                   nb::for_setter(nb::name("longitude")))
      .def("__repr__", [](const Coordinate &c) {
        // The repr has the same form as the Google coordinate's, with LeafletMapCoordinate in
        // place of the Google name.
        return "LeafletMapCoordinate(lat=" + fixed6(c.latitude()) +
               ", lon=" + fixed6(c.longitude()) + ")";
      });
}

void register_map_item(nb::module_ &m) {
  // No constructor is bound, so only its subclasses (the markers, Popup and Tooltip) can be
  // created from Python.
  nb::class_<AbstractMapItem, Wt::WObject> cls(m, "WLeafletMapAbstractMapItem");
  cls.def("move", &AbstractMapItem::move, nb::arg("pos"),
          "Move the item to a new coordinate. Triggers a re-render if the item is already "
          "attached to a map.");
  cls.def_prop_ro("position", &AbstractMapItem::position);
  // With reference_internal, the returned Signal keeps the item alive for as long as Python holds
  // it.
  cls.def_prop_ro(
      "clicked", [](AbstractMapItem &i) -> Wt::Signal<> & { return i.clicked(); },
      nb::rv_policy::reference_internal,
      "Signal[] \u2014 user clicked the item. For overlay items (Popup, Tooltip), "
      "`interactive` must be set in options.");
  signal_property(cls, "double_clicked", &AbstractMapItem::doubleClicked);
  signal_property(cls, "mouse_went_down", &AbstractMapItem::mouseWentDown);
  signal_property(cls, "mouse_went_up", &AbstractMapItem::mouseWentUp);
  signal_property(cls, "mouse_went_over", &AbstractMapItem::mouseWentOver);
  signal_property(cls, "mouse_went_out", &AbstractMapItem::mouseWentOut);
}

void register_overlay_item(nb::module_ &m) {
  // Like its base, AbstractOverlayItem has no constructor; Popup and Tooltip supply them.
  nb::class_<AbstractOverlayItem, AbstractMapItem> cls(m, "WLeafletMapAbstractOverlayItem");
  cls.def("set_options", &AbstractOverlayItem::setOptions, nb::arg("options"),
          "Leaflet options of the overlay as a Json.Object, for example autoClose or "
          "closeOnClick; Leaflet's online reference lists them all.");
  cls.def(
      "set_content",
      [](AbstractOverlayItem &item, ObjectHandOver<Wt::WWidget> &content) {
        // The item's checkAdoptable runs on the widget before setContent takes ownership, so a
        // refused widget stays with Python.
        hand_over_checked(
            content, [&item](const Wt::WWidget &widget) { item.checkAdoptable(&widget); },
            [&item](std::unique_ptr<Wt::WWidget> widget) { item.setContent(std::move(widget)); });
      },
      nb::arg("content"),
      "Replace the overlay's content with a widget. Ownership transfers; the Python wrapper is "
      "re-armed as a non-owning alias.");
  cls.def(
      "set_content_text",
      [](AbstractOverlayItem &item, const Wt::WString &text) { item.setContent(text); },
      nb::arg("text"),
      "Convenience: set content to a WText wrapping the given string. Same effect as "
      "set_content(WText(text)).");
  cls.def("open", &AbstractOverlayItem::open);
  cls.def("close", &AbstractOverlayItem::close);
  cls.def("toggle", &AbstractOverlayItem::toggle);
  cls.def_prop_ro("is_open", &AbstractOverlayItem::isOpen);
  signal_property(cls, "opened_signal", &AbstractOverlayItem::opened);
  signal_property(cls, "closed_signal", &AbstractOverlayItem::closed);
}

/// The four constructors of Popup and Tooltip, in the order they are tried.
template <class Overlay>
void bind_overlay_constructors(nb::class_<Overlay, AbstractOverlayItem> &cls, const char *text_doc,
                               const char *widget_doc) {
  // Overloads are tried in the order they are defined here: coordinate only, content text only,
  // coordinate with text, then the widget form through __new__.
  cls.def(widget_new<Overlay, const Coordinate &>(), nb::arg("pos"));
  // The two branches differ only in whether a docstring is attached; a null text_doc attaches
  // none.
  if (text_doc)
    cls.def(widget_new<Overlay, const Wt::WString &>(), nb::arg("content"), text_doc);
  else
    cls.def(widget_new<Overlay, const Wt::WString &>(), nb::arg("content"));
  cls.def(widget_new<Overlay, const Coordinate &, const Wt::WString &>(), nb::arg("pos"),
          nb::arg("content"));
  // The widget goes over in __new__; __init__ then sees it handed over already.
  auto make = [](nb::handle, const Coordinate &pos, HandOver<Wt::WWidget> content) {
    // The overlay is assigned only inside the add callback, which runs once the check passes. The
    // new Overlay then owns the widget.
    Overlay *overlay = nullptr;
    hand_over_checked(std::move(content), check_parentless, [&](std::unique_ptr<Wt::WWidget> w) {
      overlay = new Overlay(pos, std::move(w));
    });
    return overlay;
  };
  // NewPolicy lets a Python subclass of Popup or Tooltip receive an instance of its own type from
  // this __new__.
  if (widget_doc)
    cls.def_static("__new__", make, nb::arg("cls"), nb::arg("pos"), nb::arg("content"), NewPolicy(),
                   widget_doc);
  else
    cls.def_static("__new__", make, nb::arg("cls"), nb::arg("pos"), nb::arg("content"),
                   NewPolicy());
  // This __init__ does nothing and takes the widget as a plain pointer. Python's call of __init__
  // with the same arguments therefore succeeds without converting the content a second time.
  auto init = [](nb::handle, const Coordinate &, Wt::WWidget *) {};
  if (widget_doc)
    cls.def("__init__", init, nb::arg("pos"), nb::arg("content"), widget_doc);
  else
    cls.def("__init__", init, nb::arg("pos"), nb::arg("content"));
}

void register_popup_and_tooltip(nb::module_ &m) {
  // Popup gets docstrings for its text and widget constructors. Tooltip passes null for both, so
  // its constructors carry none.
  nb::class_<Popup, AbstractOverlayItem> popup(m, "WLeafletMapPopup");
  bind_overlay_constructors(
      popup, "Shortcut: popup whose content is a WText wrapping the given string.",
      "Popup at `pos` with a widget content. Ownership of `content` transfers.");
  nb::class_<Tooltip, AbstractOverlayItem> tooltip(m, "WLeafletMapTooltip");
  bind_overlay_constructors(tooltip, nullptr, nullptr);
}

void register_markers(nb::module_ &m) {
  // Marker has no constructor of its own; WLeafletMapLeafletMarker and WLeafletMapWidgetMarker,
  // below, supply them.
  nb::class_<Marker, AbstractMapItem> marker(m, "WLeafletMapMarker");
  marker.def(
      "add_popup",
      [](Marker &mk, ObjectHandOver<Popup> &popup) {
        // The marker's checkOverlay runs before addPopup takes ownership. The popup's Python
        // object is returned, so calls can be chained on it.
        return hand_over_checked(
            popup, [&mk](const Popup &p) { mk.checkOverlay(&p); },
            [&mk](std::unique_ptr<Popup> p) { mk.addPopup(std::move(p)); });
      },
      nb::arg("popup"),
      "Attach a popup that opens when the marker is clicked. Replaces any previously-added "
      "popup on this marker.");
  marker.def("remove_popup", [](Marker &mk) { mk.removePopup(); });
  // reference_internal keeps the marker alive for as long as Python holds the popup returned here.
  marker.def_prop_ro("popup", &Marker::popup, nb::rv_policy::reference_internal,
                     "Current popup, or None if none is attached.");
  marker.def(
      "add_tooltip",
      [](Marker &mk, ObjectHandOver<Tooltip> &tooltip) {
        // Works the same way as add_popup: checkOverlay runs first, then ownership moves to
        // addTooltip, and the tooltip's Python object is returned.
        return hand_over_checked(
            tooltip, [&mk](const Tooltip &t) { mk.checkOverlay(&t); },
            [&mk](std::unique_ptr<Tooltip> t) { mk.addTooltip(std::move(t)); });
      },
      nb::arg("tooltip"),
      "Attach a tooltip that appears on hover. Replaces any previously-added tooltip.");
  marker.def("remove_tooltip", [](Marker &mk) { mk.removeTooltip(); });
  marker.def_prop_ro("tooltip", &Marker::tooltip, nb::rv_policy::reference_internal);

  nb::class_<LeafletMarker, Marker>(m, "WLeafletMapLeafletMarker")
      .def(widget_new<LeafletMarker, const Coordinate &>(), nb::arg("pos"),
           "Construct the standard Leaflet pin marker.")
      .def("set_options", &LeafletMarker::setOptions, nb::arg("options"),
           "Leaflet marker options as a Json.Object, for example icon, draggable or "
           "riseOnHover; the marker section of Leaflet's online reference lists them all.");

  static constexpr const char *kWidgetMarkerDoc =
      "Place an arbitrary Wt widget at `pos` on the map. Ownership of the widget transfers.";
  nb::class_<WidgetMarker, Marker> widget(m, "WLeafletMapWidgetMarker");
  nb::detail::wrap_base_new(widget, true);
  widget.def_static(
      "__new__",
      [](nb::handle, const Coordinate &pos, HandOver<Wt::WWidget> content) {
        WidgetMarker *marker = nullptr;
        hand_over_checked(
            std::move(content), check_parentless,
            [&](std::unique_ptr<Wt::WWidget> w) { marker = new WidgetMarker(pos, std::move(w)); });
        return marker;
      },
      nb::arg("cls"), nb::arg("pos"), nb::arg("widget"), NewPolicy(), kWidgetMarkerDoc);
  // Like the overlay __init__, this is a no-op with a plain pointer, so the already-handed-over
  // widget is not converted again.
  widget.def(
      "__init__", [](nb::handle, const Coordinate &, Wt::WWidget *) {}, nb::arg("pos"),
      nb::arg("widget"), kWidgetMarkerDoc);
  // reference_internal keeps the marker alive while Python holds its widget.
  widget.def_prop_ro("widget", &WidgetMarker::widget, nb::rv_policy::reference_internal);
  widget.def("set_anchor_point", &WidgetMarker::setAnchorPoint, nb::arg("x"), nb::arg("y"),
             "Anchor (the 'tip' of the marker relative to its top-left corner) in pixels. "
             "Negative x = horizontal center; negative y = vertical center. Default is "
             "centred both ways.");
}

void register_map(nb::module_ &m) {
  nb::class_<WLeafletMap, Wt::WWidget> cls(m, "WLeafletMap");
  cls.def(widget_new<WLeafletMap>());
  // The options object is passed to the WLeafletMap constructor, so the map can be set up at
  // creation.
  cls.def(widget_new<WLeafletMap, const Wt::Json::Object &>(), nb::arg("options"),
          "Construct with Leaflet map options (e.g. centre, zoom). Pass a Json.Object (or use "
          "the default ctor + set_options).");
  cls.def("set_options", &WLeafletMap::setOptions, nb::arg("options"));
  cls.def("add_tile_layer", &WLeafletMap::addTileLayer, nb::arg("url_template"), nb::arg("options"),
          "Add a tile layer. `url_template` is a Leaflet URL template with {z}/{x}/{y} "
          "placeholders, for example "
          "'https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png'; `options` is a Json.Object "
          "of Leaflet tile-layer options (maxZoom, attribution, subdomains, ...).");
  cls.def("pan_to", &WLeafletMap::panTo, nb::arg("center"));
  // zoom_level reads through zoomLevel and writes through setZoomLevel.
  cls.def_prop_rw("zoom_level", &WLeafletMap::zoomLevel, &WLeafletMap::setZoomLevel,
                  nb::for_setter(nb::name("zoom_level")));
  cls.def_prop_ro("position", &WLeafletMap::position);
  // A lambda exposes the JSignal<int> with reference_internal, so the signal keeps the map alive
  // while Python holds it.
  cls.def_prop_ro(
      "zoom_level_changed",
      [](WLeafletMap &map) -> Wt::JSignal<int> & { return map.zoomLevelChanged(); },
      nb::rv_policy::reference_internal,
      "JIntSignal \u2014 fires with the new zoom level when the user scrolls or pinches.");
  cls.def(
      "add_marker",
      [](WLeafletMap &map, ObjectHandOver<Marker> &marker) {
        // map.checkItem runs on the marker before addMarker takes ownership, so a rejected marker
        // stays with Python.
        return hand_over_checked(
            marker, [&map](const Marker &mk) { map.checkItem(&mk); },
            [&map](std::unique_ptr<Marker> mk) { map.addMarker(std::move(mk)); });
      },
      nb::arg("marker"),
      "Attach a Marker (LeafletMarker or WidgetMarker) to the map. Ownership transfers; the "
      "wrapper is re-armed as a non-owning alias, so chains like "
      "`m.add_marker(mkr).add_popup(p)` work.");
  cls.def(
      "add_popup",
      [](WLeafletMap &map, ObjectHandOver<Popup> &popup) {
        // add_popup and add_tooltip follow the add_marker pattern: checkItem runs first, then
        // ownership moves.
        return hand_over_checked(
            popup, [&map](const Popup &p) { map.checkItem(&p); },
            [&map](std::unique_ptr<Popup> p) { map.addPopup(std::move(p)); });
      },
      nb::arg("popup"),
      "Attach a standalone Popup to the map (separate from any marker). The popup opens at its "
      "configured coordinate.");
  cls.def(
      "add_tooltip",
      [](WLeafletMap &map, ObjectHandOver<Tooltip> &tooltip) {
        return hand_over_checked(
            tooltip, [&map](const Tooltip &t) { map.checkItem(&t); },
            [&map](std::unique_ptr<Tooltip> t) { map.addTooltip(std::move(t)); });
      },
      nb::arg("tooltip"));

  // Every name on the right must already be on the module when this runs. That is why register_map
  // comes last in register_leaflet_map.
  const std::pair<const char *, const char *> aliases[] = {
      {"Coordinate", "LeafletMapCoordinate"},
      {"AbstractMapItem", "WLeafletMapAbstractMapItem"},
      {"AbstractOverlayItem", "WLeafletMapAbstractOverlayItem"},
      {"Popup", "WLeafletMapPopup"},
      {"Tooltip", "WLeafletMapTooltip"},
      {"Marker", "WLeafletMapMarker"},
      {"LeafletMarker", "WLeafletMapLeafletMarker"},
      {"WidgetMarker", "WLeafletMapWidgetMarker"},
  };
  // Each alias points to the same type object, so WLeafletMap.Marker and WLeafletMapMarker are one
  // class.
  for (const auto &[alias, name] : aliases) cls.attr(alias) = m.attr(name);
}

}  // namespace

// The order matters: the map item comes before the overlay item, and the overlay item before Popup
// and Tooltip, since nanobind needs each base bound first. register_map comes last because its
// aliases look up the names registered before it.
void register_leaflet_map(nb::module_ &m) {
  register_coordinate(m);
  register_map_item(m);
  register_overlay_item(m);
  register_popup_and_tooltip(m);
  register_markers(m);
  register_map(m);
}

}  // namespace korvel
