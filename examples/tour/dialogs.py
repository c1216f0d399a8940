"""Windows over the page and things that float on it: a modal dialog, a message box and a
notes window that leaves the page usable; icons from the toolkit's icon font, a popup at its
button, a loading message while an answer is late, and a notification of the browser."""

import time

from korvel import (DialogCode, IconType, StandardButton, WContainerWidget,
                    WDefaultLoadingIndicator, WDialog, WIcon, WIconPair, WLineEdit, WMessageBox,
                    WNotification, WPopupWidget, WPushButton, WText, WTextArea)


def build_dialogs(box):
    """A modal dialog asking for a nickname, a message box with standard buttons, and a notes
    window that leaves the page usable. The dialogs belong to this function's slots; the
    slots connected in a session go when it ends, and the dialogs with them."""
    box.add_widget(WText("<h2>Dialogs</h2>"))
    box.add_widget(WText("<p class=\"hint\">The nickname dialog is modal: the page beneath "
                         "it is out of reach until you answer (Escape cancels). Drag a "
                         "dialog by its title bar; the notes window also resizes by its "
                         "corner.</p>"))
    nickname = box.add_widget(WText("Nickname: (none) "))
    rename = box.add_widget(WPushButton("Choose a nickname..."))
    open_notes = box.add_widget(WPushButton("Notes"))
    ask = box.add_widget(WPushButton("Clear the notes..."))
    answer = box.add_widget(WText(""))

    dialog = WDialog("Choose a nickname")
    dialog.closable = True
    dialog.reject_when_escape_pressed()
    field = dialog.contents.add_widget(WLineEdit())
    field.placeholder = "a nickname"
    ok = dialog.footer.add_widget(WPushButton("OK"))
    cancel = dialog.footer.add_widget(WPushButton("Cancel"))
    ok.clicked.connect(dialog.accept)
    field.enter_pressed.connect(dialog.accept)
    cancel.clicked.connect(dialog.reject)

    def chosen(code):
        name = field.text.strip()
        if code is DialogCode.Accepted and name:
            nickname.text = f"Nickname: {name} "

    dialog.finished.connect(chosen)
    rename.clicked.connect(dialog.show)

    notes = WDialog("Notes")
    notes.modal = False
    notes.closable = True
    notes.set_resizable(True)
    pad = notes.contents.add_widget(WTextArea("Write anything here; the page stays usable."))
    open_notes.clicked.connect(notes.show)

    question = WMessageBox()
    question.window_title = "Clear the notes?"
    question.text = "Throw away what the notes window holds?"
    question.set_standard_buttons(StandardButton.Yes | StandardButton.No)

    def answered(button):
        if button == StandardButton.Yes:
            pad.text = ""
            answer.text = " The notes are empty."
        else:
            answer.text = " The notes are kept."

    question.button_clicked.connect(answered)
    ask.clicked.connect(question.show)


def build_icons_and_popups(box):
    """Icons from the icon font the toolkit serves, a star that switches, a popup at its
    button, a loading message during a slow answer, and a notification of the browser."""
    box.add_widget(WText("<h2>Icons and popups</h2>"))
    icons = box.add_widget(WContainerWidget())
    for name, size in (("gear", 1.0), ("music", 1.5), ("rocket", 2.0), ("heart", 2.5)):
        icons.add_widget(WIcon(name)).size = size
        icons.add_widget(WText(" "))

    line = box.add_widget(WContainerWidget())
    star = line.add_widget(WIconPair("star-o", "star"))
    star.set_icons_type(IconType.IconName)
    liked = line.add_widget(WText(" Click the star to keep this section."))
    star.icon1_clicked.connect(lambda: setattr(liked, "text", " Kept: it is your favourite."))
    star.icon2_clicked.connect(lambda: setattr(liked, "text", " Not kept any more."))

    line = box.add_widget(WContainerWidget())
    helper = line.add_widget(WPushButton("What is this?"))
    tip = WContainerWidget()
    tip.add_widget(WText("A popup: it floats below its button and goes away when you "
                         "click anywhere else."))
    tip.style_class = "tip"
    popup = line.add_widget(WPopupWidget(tip))
    popup.set_anchor_widget(helper)
    popup.transient = True
    helper.clicked.connect(lambda: setattr(popup, "hidden", False))

    # The page shows the indicator only while an answer is late, here the slow button's.
    box.add_widget(WDefaultLoadingIndicator()).set_message("Working on it...")
    line = box.add_widget(WContainerWidget())
    slow = line.add_widget(WPushButton("Think for a second"))
    thought = line.add_widget(WText(""))

    def think():
        time.sleep(1.0)
        thought.text = " Done: the answer is 42."

    slow.clicked.connect(think)

    line = box.add_widget(WContainerWidget())
    notify = line.add_widget(WPushButton("Send me a notification"))
    heard = line.add_widget(WText(""))
    notification = WNotification("Hello from korvel", "This came from Python.")
    notification.clicked.connect(lambda: setattr(heard, "text", " You clicked it."))
    notification.error.connect(
        lambda: setattr(heard, "text", " The browser did not allow notifications."))
    notification.shown.connect(lambda: setattr(heard, "text", " Sent: look for it."))
    notify.clicked.connect(notification.send)  # the slot keeps the notification alive
