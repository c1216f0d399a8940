"""The theme classes: construction, their names and resource URLs, and the names a CSS theme
refuses."""

import pytest
from korvel import (WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme, WCssTheme, WObject,
                    WTheme)


@pytest.mark.parametrize("make, name, url", [
    (lambda: WCssTheme("default"), "default", "/resources/themes/default/"),
    (lambda: WCssTheme("polished"), "polished", "/resources/themes/polished/"),
    (lambda: WCssTheme("mine"), "mine", "/resources/themes/mine/"),
    (WBootstrap5Theme, "bootstrap5", "/resources/themes/bootstrap5/"),
    (WBootstrap3Theme, "bootstrap3", "/resources/themes/bootstrap3/"),
    (WBootstrap2Theme, "bootstrap2", "/resources/themes/bootstrap2/"),
], ids=["default", "polished", "own", "bootstrap5", "bootstrap3", "bootstrap2"])
def test_each_theme_names_itself_and_its_folder(make, name, url):
    theme = make()
    assert isinstance(theme, WTheme) and isinstance(theme, WObject)
    assert theme.name() == name
    assert theme.resources_url() == url


@pytest.mark.parametrize("call, error", [
    (lambda: WTheme(), TypeError),
    (lambda: WCssTheme(), TypeError),
    (lambda: WCssTheme(None), TypeError),
    (lambda: WCssTheme(b"polished"), TypeError),
    (lambda: WCssTheme(3), TypeError),
    (lambda: WBootstrap5Theme("x"), TypeError),
    # A name that is not a plain folder name could climb out of the themes folder.
    (lambda: WCssTheme(""), ValueError),
    (lambda: WCssTheme(".."), ValueError),
    (lambda: WCssTheme("../../etc"), ValueError),
    (lambda: WCssTheme("a/b"), ValueError),
    (lambda: WCssTheme(".hidden"), ValueError),
    (lambda: WCssTheme("<script>"), ValueError),
], ids=["abstract", "no-name", "none", "bytes", "int", "bs5-with-argument", "empty", "parent",
        "climbing", "separator", "dot-first", "markup"])
def test_refusals(call, error):
    with pytest.raises(error):
        call()


def test_a_python_subclass_is_a_theme():
    class Mine(WBootstrap5Theme):
        pass

    theme = Mine()
    assert isinstance(theme, WBootstrap5Theme)
    assert theme.name() == "bootstrap5"
