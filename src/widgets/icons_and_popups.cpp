// register_icons_and_popups: the argument-less browser signal, font icons,
// icon pairs, popup widgets, loading indicators and browser notifications.
#include <Wt/WIcon.h>
#include <Wt/WIconPair.h>
#include <Wt/WJavaScript.h>
#include <Wt/WLink.h>
#include <Wt/WLoadingIndicator.h>
#include <Wt/WNotification.h>
#include <Wt/WPopupWidget.h>
#include <nanobind/stl/string.h>

#include <cstdint>
#include <string>

#include "core/casters.h"
#include "core/ownership.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WIcon;
using Wt::WIconPair;
using Wt::WNotification;
using Wt::WPopupWidget;
using IconType = WIconPair::IconType;
using NewPolicy = nb::call_policy<nb::detail::new_returntype_fixup_policy>;

void register_icon(nb::module_ &m) {
  nb::class_<WIcon, Wt::WInteractWidget> cls(m, "WIcon");
  cls.def(widget_new<WIcon>());
  cls.def(widget_new<WIcon, const std::string &>(), nb::arg("name"),
          "Construct with a Font Awesome icon name (e.g. 'play', 'gear').");
  value_property<std::string>(cls, "name", &WIcon::name, &WIcon::setName);
  cls.def_prop_rw("size", &WIcon::size, &WIcon::setSize,
                  "Multiplier on the default icon size. 1.0 = unchanged; 2.0 = doubled.",
                  nb::for_setter(nb::name("size")));
  // Static, so it is called on the class with no instance needed.
  cls.def_static("load_icon_font", &WIcon::loadIconFont,
                 "Add Font Awesome's CSS stylesheet to the application. Called automatically the "
                 "first time a WIcon is constructed; expose it here for explicit early-load.");
}

void register_icon_pair(nb::module_ &m) {
  // IconType is bound in the same call as WIconPair, whose set_icon1_type, set_icon2_type and
  // set_icons_type take it.
  nb::enum_<IconType>(m, "IconType")
      .value("URI", IconType::URI)
      .value("IconName", IconType::IconName);

  nb::class_<WIconPair, Wt::WWidget> cls(m, "WIconPair");
  // All three arguments map to the single constructor; click_is_switch defaults to True when left
  // out.
  cls.def(widget_new<WIconPair, const std::string &, const std::string &, bool>(), nb::arg("icon1"),
          nb::arg("icon2"), nb::arg("click_is_switch") = true,
          "Two icon strings (URLs or Font-Awesome names). When `click_is_switch` is True "
          "(default), clicking either icon toggles the visible state.");
  cls.def_prop_rw("state", &WIconPair::state, &WIconPair::setState,
                  "Active icon: 0 \u2192 icon1, 1 \u2192 icon2.",
                  nb::for_setter(nb::name("state")));
  cls.def("show_icon1", &WIconPair::showIcon1, "Equivalent to `state = 0`.");
  cls.def("show_icon2", &WIconPair::showIcon2);
  cls.def("set_icon1_type", &WIconPair::setIcon1Type, nb::arg("type"));
  cls.def("set_icon2_type", &WIconPair::setIcon2Type, nb::arg("type"));
  cls.def("set_icons_type", &WIconPair::setIconsType, nb::arg("type"),
          "Shortcut for setting both icons to the same IconType.");
  // icon1_clicked binds the member function directly with reference_internal, while icon2_clicked
  // goes through signal_property.
  cls.def_prop_ro("icon1_clicked", &WIconPair::icon1Clicked, nb::rv_policy::reference_internal,
                  "MouseEventSignal \u2014 clicks while icon1 is visible.");
  signal_property(cls, "icon2_clicked", &WIconPair::icon2Clicked);
}

void register_popup_widget(nb::module_ &m) {
  static constexpr const char *kContentsDoc =
      "Construct with the inner widget shown in the popup. Ownership transfers; the contents "
      "widget's Python wrapper becomes non-owning.";
  nb::class_<WPopupWidget, Wt::WWidget> cls(m, "WPopupWidget");
  // Sets the class up for a custom __new__ with arguments, as nanobind's nb::new_ does. The static
  // __new__ below and NewPolicy complete that pattern.
  nb::detail::wrap_base_new(cls, true);
  // The contents go over in __new__; __init__ then sees them handed over already.
  cls.def_static(
      "__new__",
      [](nb::handle, HandOver<Wt::WWidget> contents) {
        // popup starts null and is set only inside the second lambda, which hand_over_checked
        // gives the contents as a unique_ptr. The popup is built from it, so the popup owns its
        // contents.
        WPopupWidget *popup = nullptr;
        hand_over_checked(
            std::move(contents), [](const Wt::WWidget &w) { Wt::WWidget::checkParentless(&w); },
            [&](std::unique_ptr<Wt::WWidget> w) { popup = new WPopupWidget(std::move(w)); });
        // The raw pointer goes back through NewPolicy, the same fixup policy nb::new_ attaches to
        // __new__.
        return popup;
      },
      nb::arg("cls"), nb::arg("contents"), NewPolicy(), kContentsDoc);
  // Python calls __init__ with the same arguments after __new__. This one accepts contents as a
  // pointer and does nothing, so the contents are not handed over a second time.
  cls.def(
      "__init__", [](nb::handle, Wt::WWidget *) {}, nb::arg("contents"), kContentsDoc);
  // A plain pointer: the popup observes the anchor, which may go before it.
  cls.def(
      "set_anchor_widget",
      [](WPopupWidget &p, Wt::WWidget *anchor) {
        // The orientation is always Vertical; Python has no way to pick another.
        p.setAnchorWidget(anchor, Wt::Orientation::Vertical);
      },
      nb::arg("anchor"), "Position the popup relative to `anchor` whenever it's shown.");
  // Setting the property passes 0 as the delay. set_transient below takes the delay as its second
  // argument, which also defaults to 0.
  cls.def_prop_rw(
      "transient", &WPopupWidget::isTransient,
      [](WPopupWidget &p, bool transient) { p.setTransient(transient, 0); },
      "When True, the popup auto-hides on outside click or focus loss.",
      nb::for_setter(nb::name("transient")));
  cls.def("set_transient", &WPopupWidget::setTransient, nb::arg("transient"),
          nb::arg("auto_hide_delay_ms") = 0,
          "Variant of the `transient` setter that also sets the grace period before auto-hide "
          "fires after the mouse leaves.");
  // hidden and shown return the popup's own signals; reference_internal ties them to the popup's
  // lifetime.
  cls.def_prop_ro("hidden_signal", &WPopupWidget::hidden, nb::rv_policy::reference_internal,
                  "Signal[] \u2014 fires when the popup transitions to hidden via a client-side "
                  "event (not via Python `hidden=True`).");
  cls.def_prop_ro("shown_signal", &WPopupWidget::shown, nb::rv_policy::reference_internal,
                  "Signal[] \u2014 fires when the popup transitions to shown.");
}

void register_loading_indicators(nb::module_ &m) {
  // WLoadingIndicator gets no constructor here; only its two subclasses can be built from Python.
  nb::class_<Wt::WLoadingIndicator, Wt::WWidget>(m, "WLoadingIndicator")
      .def("set_message", &Wt::WLoadingIndicator::setMessage, nb::arg("text"),
           "Replace the loading message shown to the user.");
  nb::class_<Wt::WDefaultLoadingIndicator, Wt::WLoadingIndicator>(m, "WDefaultLoadingIndicator")
      .def(widget_new<Wt::WDefaultLoadingIndicator>(),
           "Wt's plain-text loading indicator: a small fixed-position text label.");
  nb::class_<Wt::WOverlayLoadingIndicator, Wt::WLoadingIndicator>(m, "WOverlayLoadingIndicator")
      .def(nb::new_([] {
             return new Wt::WOverlayLoadingIndicator(Wt::WString(), Wt::WString(), Wt::WString());
           }),
           "A more visible loading indicator \u2014 dims the page contents with a translucent "
           "overlay during requests.");
}

void register_notification(nb::module_ &m) {
  nb::enum_<WNotification::Permission>(m, "NotificationPermission")
      .value("Default", WNotification::Permission::Default)
      .value("Granted", WNotification::Permission::Granted)
      .value("Denied", WNotification::Permission::Denied);

  nb::class_<WNotification, Wt::WObject> cls(m, "WNotification");
  // Both arguments default to empty WStrings, so WNotification() can be called with neither.
  cls.def(widget_new<WNotification, const Wt::WString &, const Wt::WString &>(),
          nb::arg("title") = Wt::WString(), nb::arg("body") = Wt::WString());
  cls.def("set_title", &WNotification::setTitle, nb::arg("title"));
  cls.def("set_body", &WNotification::setBody, nb::arg("body"));
  cls.def("set_icon", &WNotification::setIcon, nb::arg("icon_link"));
  cls.def("set_badge", &WNotification::setBadge, nb::arg("badge_link"));
  value_property<bool>(cls, "silent", &WNotification::silent, &WNotification::setSilent);
  value_property<bool>(cls, "require_interaction", &WNotification::requireInteraction,
                       &WNotification::setRequireInteraction);
  cls.def("send", &WNotification::send,
          "Push the notification to the browser. Permission must be already granted.");
  cls.def("close", &WNotification::close, "Dismiss the notification programmatically.");
  // clicked and error are bound from member functions with reference_internal; closed and shown go
  // through signal_property.
  cls.def_prop_ro("clicked", &WNotification::clicked, nb::rv_policy::reference_internal,
                  "JSignal0 \u2014 user clicked on the notification body.");
  signal_property(cls, "closed", &WNotification::closed);
  signal_property(cls, "shown", &WNotification::shown);
  cls.def_prop_ro("error", &WNotification::error, nb::rv_policy::reference_internal,
                  "JSignal0 \u2014 fires when the OS rejects the show request (e.g. permission "
                  "denied at run time).");
}

}  // namespace

// JSignal0 is bound before any of the classes below are registered.
void register_icons_and_popups(nb::module_ &m) {
  // A browser signal without arguments: its callable is always called with none.
  bind_signal_wrapper<Wt::JSignal<>>(m, "JSignal0");
  register_icon(m);
  register_icon_pair(m);
  register_popup_widget(m);
  register_loading_indicators(m);
  register_notification(m);
}

}  // namespace korvel
