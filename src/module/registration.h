// The registration functions of the module, one per group of bound classes.
// module.cpp calls them in the order they are declared here.
#pragma once

#include <nanobind/nanobind.h>

#include "core/object_hook.h"

namespace korvel {

namespace nb = nanobind;

// module.cpp's registration_order lists every group declared here except register_validators, in
// this same order. A group must come after the group that binds its base classes and after any
// group whose types appear in its default argument values, so put new entries in both places at
// the matching position.
void register_events_and_signals(nb::module_ &m);
// register_validators below is called only from here, not from module.cpp's list, so that the
// validators exist before WFormWidget is bound.
void register_application(nb::module_ &m);
/// Called by register_application, before WFormWidget.
void register_validators(nb::module_ &m);
void register_resources(nb::module_ &m);
void register_container_widget(nb::module_ &m);
void register_basic_widgets(nb::module_ &m);
void register_form_widgets(nb::module_ &m);
void register_date_time_widgets(nb::module_ &m);
void register_template_widget(nb::module_ &m);
void register_menus_and_dialogs(nb::module_ &m);
void register_table(nb::module_ &m);
void register_layouts(nb::module_ &m);
void register_server(nb::module_ &m);
void register_http_client(nb::module_ &m);
void register_themes(nb::module_ &m);
void register_timer(nb::module_ &m);
void register_file_upload(nb::module_ &m);
void register_models_and_views(nb::module_ &m);
void register_proxy_models(nb::module_ &m);
void register_length_and_animation(nb::module_ &m);
void register_touch_and_drop_events(nb::module_ &m);
void register_icons_and_popups(nb::module_ &m);
void register_border_and_fit_layouts(nb::module_ &m);
void register_media(nb::module_ &m);
void register_painting_types(nb::module_ &m);
// The area classes in this group look up the module attribute WImage, so register_basic_widgets
// must already have run.
void register_painter(nb::module_ &m);
void register_paint_devices(nb::module_ &m);
void register_chart(nb::module_ &m);
void register_json(nb::module_ &m);
void register_qr_code_and_maps(nb::module_ &m);
void register_input_extras(nb::module_ &m);
void register_file_drop(nb::module_ &m);
void register_navigation_widgets(nb::module_ &m);

}  // namespace korvel
