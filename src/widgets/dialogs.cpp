// register_menus_and_dialogs, its dialog pieces: DialogCode, StandardButton and their
// signal wrappers first in the group; WDialog and WMessageBox last.
#include <Wt/WContainerWidget.h>
#include <Wt/WDialog.h>
#include <Wt/WMessageBox.h>

#include "core/casters.h"
#include "core/properties.h"
#include "core/session_owned.h"
#include "core/signal_wrappers.h"
#include "widgets/menus_and_dialogs.h"

namespace korvel {

namespace {

using Wt::DialogCode;
using Wt::StandardButton;
using Wt::WDialog;
using Wt::WMessageBox;

// A container the dialog made and owns: its live Python object, or a new one that does not
// own it and keeps the dialog's alive.
template <class Class>
void part_property(Class &cls, const char *name, Wt::WContainerWidget *(WDialog::*part)() const) {
  // The member pointer is called on every read, so each read returns whatever container the dialog
  // holds at that moment.
  cls.def_prop_ro(
      name, [part](WDialog &d) { return (d.*part)(); }, nb::rv_policy::reference_internal);
}

void register_dialog(nb::module_ &m) {
  // session_owned_slots<WDialog> supplies the type slots for the Python type; WDialog sits
  // directly under WWidget.
  nb::class_<WDialog, Wt::WWidget> cls(m, "WDialog", nb::type_slots(session_owned_slots<WDialog>));
  cls.def(widget_new<WDialog>());
  cls.def(widget_new<WDialog, const Wt::WString &>(), nb::arg("window_title"));
  // The title can be set at construction through the second constructor, or later through this
  // property.
  text_property(cls, "window_title", &WDialog::windowTitle, &WDialog::setWindowTitle);
  value_property<bool>(cls, "modal", &WDialog::isModal, &WDialog::setModal);
  value_property<bool>(cls, "closable", &WDialog::closable, &WDialog::setClosable);
  cls.def("set_resizable", &WDialog::setResizable, nb::arg("resizable"));
  cls.def("show", [](WDialog &d) { d.show(); });
  cls.def("accept", &WDialog::accept);
  cls.def("reject", &WDialog::reject);
  // result is passed through to WDialog::done; accept and reject above take no argument.
  cls.def("done", &WDialog::done, nb::arg("result"));
  // enable defaults to True, so a bare call turns the behaviour on.
  cls.def("reject_when_escape_pressed", &WDialog::rejectWhenEscapePressed,
          nb::arg("enable") = true);
  // contents, title_bar_widget and footer each read one of the dialog's own containers through
  // part_property.
  part_property(cls, "contents", &WDialog::contents);
  part_property(cls, "title_bar_widget", &WDialog::titleBar);
  part_property(cls, "footer", &WDialog::footer);
  cls.def_prop_ro("result", &WDialog::result);
  signal_property(cls, "finished", &WDialog::finished);
}

void register_message_box(nb::module_ &m) {
  // Bound under WDialog, so a message box has every dialog member above, and its own slots come
  // from session_owned_slots<WMessageBox>.
  nb::class_<WMessageBox, WDialog> cls(m, "WMessageBox",
                                       nb::type_slots(session_owned_slots<WMessageBox>));
  cls.def(widget_new<WMessageBox>());
  text_property(cls, "text", &WMessageBox::text, &WMessageBox::setText);
  // The bits go to the toolkit as they are: an OR of members is a plain int.
  cls.def(
      "set_standard_buttons",
      [](WMessageBox &b, std::int32_t buttons) {
        // The int goes straight into WFlags. For example, StandardButton.Ok |
        // StandardButton.Cancel arrives as one int carrying both bits, and WFlags keeps both.
        b.setStandardButtons(Wt::WFlags<StandardButton>(buttons));
      },
      nb::arg("buttons"));
  cls.def_prop_ro("button_result", &WMessageBox::buttonResult);
  signal_property(cls, "button_clicked", &WMessageBox::buttonClicked);
}

}  // namespace

// The enums come before their signal wrappers, which name them as payload types.
void register_dialog_codes(nb::module_ &m) {
  nb::enum_<DialogCode>(m, "DialogCode")
      .value("Rejected", DialogCode::Rejected)
      .value("Accepted", DialogCode::Accepted);
  // nb::is_arithmetic lets members combine with | into plain ints, the form set_standard_buttons
  // accepts. The first member is None_ because None is a Python keyword.
  nb::enum_<StandardButton>(m, "StandardButton", nb::is_arithmetic())
      .value("None_", StandardButton::None)
      .value("Ok", StandardButton::Ok)
      .value("Cancel", StandardButton::Cancel)
      .value("Yes", StandardButton::Yes)
      .value("No", StandardButton::No)
      .value("Abort", StandardButton::Abort)
      .value("Retry", StandardButton::Retry)
      .value("Ignore", StandardButton::Ignore)
      .value("YesAll", StandardButton::YesAll)
      .value("NoAll", StandardButton::NoAll);
  bind_signal_wrapper<Wt::Signal<DialogCode>, DialogCode>(m, "DialogCodeSignal");
  bind_signal_wrapper<Wt::Signal<StandardButton>, StandardButton>(m, "StandardButtonSignal");
}

// register_dialog must run before register_message_box, because WMessageBox names WDialog as its
// base.
void register_dialogs(nb::module_ &m) {
  register_dialog(m);
  register_message_box(m);
}

}  // namespace korvel
