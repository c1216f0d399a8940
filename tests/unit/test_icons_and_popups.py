"""Font icons, icon pairs, popup widgets, loading indicators and notifications: their state,
conversions, hand-overs and errors."""

import warnings

import pytest

from korvel import (Connection, IconType, JSignal0, MouseEventSignal, NotificationPermission,
                    Signal, WDefaultLoadingIndicator, WIcon, WIconPair, WInteractWidget,
                    WLoadingIndicator, WNotification, WObject, WOverlayLoadingIndicator,
                    WPopupWidget, WText, WWidget)


def test_the_classes_sit_on_their_bases():
    assert issubclass(WIcon, WInteractWidget)
    assert issubclass(WIconPair, WWidget) and issubclass(WPopupWidget, WWidget)
    assert issubclass(WDefaultLoadingIndicator, WLoadingIndicator)
    assert issubclass(WOverlayLoadingIndicator, WLoadingIndicator)
    assert issubclass(WLoadingIndicator, WWidget)
    assert issubclass(WNotification, WObject) and not issubclass(WNotification, WWidget)


@pytest.mark.parametrize("make", [JSignal0, WLoadingIndicator, WPopupWidget,
                                  lambda: WIconPair("a"), lambda: WIconPair("a", "b", 1),
                                  lambda: WIcon(None), lambda: WNotification(None)],
                         ids=["jsignal0", "loading-indicator-base", "popup-without-contents",
                              "pair-of-one", "pair-switch-not-bool", "icon-none",
                              "notification-none"])
def test_constructions_that_match_nothing_raise_type_error(make):
    with pytest.raises(TypeError):
        make()


def test_enumerations_have_their_values_and_are_not_arithmetic():
    assert [(m.name, m.value) for m in IconType] == [("URI", 0), ("IconName", 1)]
    assert [(m.name, m.value) for m in NotificationPermission] == [
        ("Default", 0), ("Granted", 1), ("Denied", 2)]


@pytest.mark.parametrize("edit, name, size", [
    (lambda i: None, "gear", 1.0),
    (lambda i: setattr(i, "size", 2.0), "gear", 2.0),
    (lambda i: setattr(i, "size", 2), "gear", 2.0),
    (lambda i: setattr(i, "name", "play"), "play", 1.0),
    (lambda i: setattr(i, "name", "\u00e9t\u00e9"), "\u00e9t\u00e9", 1.0),
], ids=["made", "float-size", "int-size", "renamed", "non-ascii-name"])
def test_icon_name_and_size(edit, name, size):
    icon = WIcon("gear")
    edit(icon)
    assert (icon.name, icon.size) == (name, size)


@pytest.mark.parametrize("attribute, value", [("name", None), ("name", b"gear"),
                                              ("size", None), ("size", "2")])
def test_icon_properties_refuse_other_types(attribute, value):
    with pytest.raises(TypeError):
        setattr(WIcon(), attribute, value)


def test_loading_the_icon_font_needs_no_application_or_instance():
    assert WIcon().name == ""
    assert WIcon.load_icon_font() is None


@pytest.mark.parametrize("edit, state", [
    (lambda p: None, 0),
    (lambda p: p.show_icon2(), 1),
    (lambda p: (p.show_icon2(), p.show_icon1()), 0),
    (lambda p: setattr(p, "state", 1), 1),
    (lambda p: setattr(p, "state", 7), 1),
    (lambda p: setattr(p, "state", -1), 1),
], ids=["first", "show-2", "show-1", "state-1", "any-other-is-icon2", "negative"])
def test_icon_pair_state(edit, state):
    pair = WIconPair("a.png", "b.png")
    edit(pair)
    assert pair.state == state


def test_icon_pair_types_and_signals():
    pair = WIconPair("gear", "play", False)
    pair.set_icons_type(IconType.IconName)
    pair.set_icons_type(1)
    pair.set_icon1_type(IconType.URI)
    pair.set_icon2_type(0)
    for bad in (2, None, "URI"):
        with pytest.raises(TypeError):
            pair.set_icons_type(bad)
    with pytest.raises(TypeError):
        pair.state = 1.0
    assert isinstance(pair.icon1_clicked, MouseEventSignal)
    assert pair.icon1_clicked is pair.icon1_clicked
    assert isinstance(pair.icon2_clicked.connect(lambda: None), Connection)
    with pytest.raises(AttributeError):
        pair.icon1_clicked = None


def test_popup_takes_its_contents_and_leaves_a_usable_handle():
    text = WText("hi")
    popup = WPopupWidget(text)
    assert text.text == "hi"
    text.text = "still usable"
    assert text.text == "still usable"
    assert popup.hidden
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            WPopupWidget(text)  # handed over already
    with pytest.raises(TypeError):
        WPopupWidget(None)
    with pytest.raises(TypeError):
        WPopupWidget("text")


def test_popup_transient_and_signals():
    popup = WPopupWidget(WText("x"))
    assert popup.transient is False
    popup.set_transient(True, 250)
    assert popup.transient is True
    popup.transient = False
    popup.set_transient(True)
    with pytest.raises(TypeError):
        popup.transient = 1
    with pytest.raises(TypeError):
        popup.set_transient(True, 1.5)
    assert isinstance(popup.hidden_signal, Signal) and isinstance(popup.shown_signal, Signal)
    assert popup.hidden_signal is popup.hidden_signal
    with pytest.raises(AttributeError):
        popup.shown_signal = None


def test_popup_anchor_may_go_before_the_popup():
    """A popup keeps no hold on its anchor: the anchor is collected and the popup still shows
    without reading it."""
    popup = WPopupWidget(WText("x"))
    anchor = WText("anchor")
    popup.set_anchor_widget(anchor)
    del anchor
    popup.hidden = False
    assert not popup.hidden
    with pytest.raises(TypeError):
        popup.set_anchor_widget(None)


@pytest.mark.parametrize("kind", [WDefaultLoadingIndicator, WOverlayLoadingIndicator])
def test_loading_indicators_take_a_message(kind):
    indicator = kind()
    assert indicator.set_message("Loading") is None
    with pytest.raises(TypeError):
        indicator.set_message(None)


def test_notification_members_and_signals():
    n = WNotification()
    n2 = WNotification("Hi", "There")
    n2.set_title("T")
    n2.set_body("B")
    n2.set_icon("/icon.png")
    n2.set_badge("/badge.png")
    assert (n.silent, n.require_interaction) == (False, False)
    n.silent = True
    n.require_interaction = True
    assert (n.silent, n.require_interaction) == (True, True)
    with pytest.raises(TypeError):
        n.silent = 1
    # Without an application, sending and closing do nothing.
    assert n.send() is None and n.close() is None
    for name in ("clicked", "closed", "shown", "error"):
        signal = getattr(n, name)
        assert isinstance(signal, JSignal0) and signal is getattr(n, name)
        assert isinstance(signal.connect(lambda: None), Connection)
        assert isinstance(signal.connect(lambda *a: None), Connection)
        signal.disconnect_all_slots()
        with pytest.raises(AttributeError):
            setattr(n, name, None)
    assert not hasattr(JSignal0, "emit")
