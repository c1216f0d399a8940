// register_basic_widgets: WText, WPushButton, WLineEdit, WCheckBox, WAnchor, WImage.
#include <Wt/WAnchor.h>
#include <Wt/WCheckBox.h>
#include <Wt/WImage.h>
#include <Wt/WLineEdit.h>
#include <Wt/WLink.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>

#include "core/casters.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WLink;
using Wt::WString;

// Each register_* here follows one pattern: a nanobind class under its toolkit base, widget_new
// constructors for the default and argument forms, then properties and signals.
void register_text(nb::module_ &m) {
  using Wt::WText;
  nb::class_<WText, Wt::WInteractWidget> cls(m, "WText");
  // Two overloads, no argument or the initial text; nanobind tries overloads in the order they are
  // defined.
  cls.def(widget_new<WText>()).def(widget_new<WText, const WString &>(), nb::arg("text"));
  text_property(cls, "text", &WText::text, &WText::setText);
}

void register_push_button(nb::module_ &m) {
  using Wt::WPushButton;
  nb::class_<WPushButton, Wt::WFormWidget> cls(m, "WPushButton");
  cls.def(widget_new<WPushButton>())
      .def(widget_new<WPushButton, const WString &>(), nb::arg("text"));
  text_property(cls, "text", &WPushButton::text, &WPushButton::setText);
  // The getter builds a new WLink from link(), so Python gets its own value and mutating it does
  // not touch the button; assigning the property is the way to change the link.
  cls.def_prop_rw(
      "link", [](const WPushButton &b) { return WLink(b.link()); },
      [](WPushButton &b, const WLink &link) { b.setLink(link); }, nb::for_setter(nb::name("link")));
}

void register_line_edit(nb::module_ &m) {
  using Wt::WLineEdit;
  nb::class_<WLineEdit, Wt::WFormWidget> cls(m, "WLineEdit");
  cls.def(widget_new<WLineEdit>()).def(widget_new<WLineEdit, const WString &>(), nb::arg("text"));
  text_property(cls, "text", &WLineEdit::text, &WLineEdit::setText);
  text_property(cls, "placeholder", &WLineEdit::placeholderText, &WLineEdit::setPlaceholderText);
  value_property<int>(cls, "max_length", &WLineEdit::maxLength, &WLineEdit::setMaxLength);
  signal_property(cls, "text_input", &WLineEdit::textInput);
}

void register_check_box(nb::module_ &m) {
  using Wt::WCheckBox;
  nb::class_<WCheckBox, Wt::WFormWidget> cls(m, "WCheckBox");
  cls.def(widget_new<WCheckBox>()).def(widget_new<WCheckBox, const WString &>(), nb::arg("text"));
  // Reads True only for CheckState::Checked, so a box in the partially checked state reads as
  // False; writing goes through setChecked.
  cls.def_prop_rw(
      "checked", [](const WCheckBox &b) { return b.checkState() == Wt::CheckState::Checked; },
      [](WCheckBox &b, bool checked) { b.setChecked(checked); },
      nb::for_setter(nb::name("checked")));
  // Each transition has its own signal: on_check binds checked and on_uncheck binds unChecked, so
  // a slot that wants both must connect to both.
  signal_property(cls, "on_check", &WCheckBox::checked);
  signal_property(cls, "on_uncheck", &WCheckBox::unChecked);
}

void register_anchor(nb::module_ &m) {
  using Wt::WAnchor;
  // WAnchor is bound under WContainerWidget, so it also carries the container members. Its three
  // constructors take nothing, a link, or a link and text.
  nb::class_<WAnchor, Wt::WContainerWidget>(m, "WAnchor")
      .def(widget_new<WAnchor>())
      .def(widget_new<WAnchor, const WLink &>(), nb::arg("link"))
      .def(widget_new<WAnchor, const WLink &, const WString &>(), nb::arg("link"), nb::arg("text"))
      .def_prop_rw(
          "link", [](const WAnchor &a) { return WLink(a.link()); },
          [](WAnchor &a, const WLink &link) { a.setLink(link); }, nb::for_setter(nb::name("link")));
}

void register_image(nb::module_ &m) {
  using Wt::WImage;
  nb::class_<WImage, Wt::WInteractWidget> cls(m, "WImage");
  cls.def(widget_new<WImage>())
      .def(widget_new<WImage, const WLink &>(), nb::arg("link"))
      .def(widget_new<WImage, const WLink &, const WString &>(), nb::arg("link"),
           nb::arg("alt_text"));
  // Same copying getter as the button's link: the returned WLink is independent of the image.
  cls.def_prop_rw(
      "image_link", [](const WImage &i) { return WLink(i.imageLink()); },
      [](WImage &i, const WLink &link) { i.setImageLink(link); },
      nb::for_setter(nb::name("image_link")));
  text_property(cls, "alt_text", &WImage::alternateText, &WImage::setAlternateText);
}

}  // namespace

// None of these six classes derives from another registered here; each one's base is registered
// elsewhere and must already exist when this runs.
void register_basic_widgets(nb::module_ &m) {
  register_text(m);
  register_push_button(m);
  register_line_edit(m);
  register_check_box(m);
  register_anchor(m);
  register_image(m);
}

}  // namespace korvel
