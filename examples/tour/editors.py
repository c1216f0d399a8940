"""Editing beyond a line edit: a rich-text editor whose HTML Python reads back, a text edited
in place, a colour picker, a password edit with rules, and a line edit that suggests people
to invite as you type."""

from korvel import (Options, PopupTrigger, WBreak, WColor, WColorPicker, WContainerWidget,
                    WInPlaceEdit, WLabel, WLineEdit, WPasswordEdit, WPushButton, WSuggestionPopup,
                    WText, WTextEdit)


def build_editors(box):
    """Editors that do more than a line edit: a rich-text editor (TinyMCE, served by the
    toolkit) whose content Python reads back, a text edited in place, the browser's colour
    picker, and a password edit with rules checked as you type."""
    box.add_widget(WText("<h2>Editors</h2>"))
    box.add_widget(WText("<p class=\"hint\">Format some text and press Preview: Python reads "
                         "the editor's HTML and shows it again, through the toolkit's XHTML "
                         "filter, since what the browser sends back is untrusted.</p>"))
    editor = box.add_widget(WTextEdit("<p>Try <strong>bold</strong>, <em>italic</em> and a "
                                      "list.</p>"))
    editor.set_configuration_setting("height", 220)
    editor.set_tool_bar(0, "undo redo | bold italic underline | bullist numlist | link")
    preview = box.add_widget(WPushButton("Preview"))
    shown = box.add_widget(WText(""))
    preview.clicked.connect(lambda: setattr(shown, "text", editor.text))

    box.add_widget(WBreak())
    box.add_widget(WText("Your nickname (click it to change it): "))
    nickname = box.add_widget(WInPlaceEdit("Captain Korvel"))
    nickname.placeholder_text = "(click to choose one)"
    heard = box.add_widget(WText(""))
    nickname.value_changed.connect(lambda text: setattr(heard, "text", f" Saved: {text}"))

    box.add_widget(WBreak())
    box.add_widget(WText("A colour: "))
    picker = box.add_widget(WColorPicker(WColor(36, 50, 74)))
    picked = box.add_widget(WText(""))

    def show_colour():
        c = picker.color
        picked.text = f" red {c.red}, green {c.green}, blue {c.blue}"

    picker.changed.connect(show_colour)

    box.add_widget(WBreak())
    password = WPasswordEdit()
    password.min_length = 8
    password.pattern = ".*[0-9].*"
    password.invalid_no_match_text = "Put a digit in it"
    password.placeholder = "8 characters, one digit"
    box.add_widget(WLabel("A password: ")).set_buddy(password)
    box.add_widget(password)


# A few hundred people to invite: every first name with every family name.
FIRST_NAMES = ["Ada", "Alan", "Anna", "Barbara", "Bjarne", "Claude", "Donald", "Edsger",
               "Emmy", "Frances", "Grace", "Guido", "Hedy", "Ivan", "Jean", "John", "Karen",
               "Ken", "Linus", "Margaret", "Niklaus", "Radia", "Sophie", "Tim"]

FAMILY_NAMES = ["Lovelace", "Turing", "Liskov", "Shannon", "Knuth", "Dijkstra", "Noether",
                "Hopper", "Lamarr", "Ritchie", "Wirth", "Hamilton", "Perlman", "van Rossum"]

PEOPLE = sorted(f"{first} {family}" for first in FIRST_NAMES for family in FAMILY_NAMES)


def build_suggestions(box):
    """A line edit that suggests people to invite, several of them, comma separated."""
    box.add_widget(WText("<h2>Suggestions</h2>"))
    box.add_widget(WText(f"Type the start of a first or family name: {len(PEOPLE)} people "
                         "are suggested, filtered in the page as you type. Up, Down and "
                         "Enter choose one, or a click; the arrow at the right shows them all."))
    options = Options()
    options.highlight_begin_tag = "<b>"
    options.highlight_end_tag = "</b>"
    options.list_separator = ","
    options.whitespace = " "
    options.word_separators = " -"
    options.append_replaced_text = ", "
    line = box.add_widget(WContainerWidget())
    line.add_widget(WText("Invite: "))
    invite = line.add_widget(WLineEdit())
    invite.placeholder = "a person"
    invite.style_class = "invite"
    popup = box.add_widget(WSuggestionPopup(options))
    for person in PEOPLE:
        popup.add_suggestion(person)
    popup.set_drop_down_icon_unfiltered(True)
    popup.for_edit(invite, PopupTrigger.Editing | PopupTrigger.DropDownIcon)
    invited = box.add_widget(WText(""))
    invited.style_class = "hint"

    def chose(row, edit):
        names = [n.strip() for n in edit.text.split(",") if n.strip()]
        invited.text = f"Picked {PEOPLE[row]}; invited so far: {len(names)}."

    popup.activated.connect(chose)
