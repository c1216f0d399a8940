"""WApplication.theme in a session: the application keeps the theme object alive and gives
the same object back, and the page links the theme's sheets before the application's own."""

import gc
import re
import weakref

import pytest
from korvel import WBootstrap5Theme, WCssTheme, WPushButton
from serving import serving_page


def test_the_application_keeps_its_theme_and_gives_the_same_object_back():
    seen = {}

    class Mine(WBootstrap5Theme):
        pass

    def fill(app):
        assert isinstance(app.theme, WCssTheme) and app.theme.name() == "default"
        theme = Mine()
        seen["ref"] = weakref.ref(theme)
        app.theme = theme
        del theme
        gc.collect()
        seen["alive"] = seen["ref"]() is not None
        seen["same"] = app.theme is seen["ref"]()
        seen["name"] = app.theme.name()
        with pytest.raises(TypeError):
            app.theme = None
        with pytest.raises(TypeError):
            app.theme = "bootstrap5"
        seen["kept"] = app.theme is seen["ref"]()

    with serving_page(fill) as srv:
        assert srv.get("/")[0] == 200
        assert seen == {"ref": seen["ref"], "alive": True, "same": True, "name": "bootstrap5",
                        "kept": True}


@pytest.mark.parametrize("make, sheets, button_class", [
    (None, ["/resources/themes/common/wt.css", "/resources/themes/common/plain.css",
            "/resources/themes/default/wt.css"], "Wt-btn"),
    (lambda: WCssTheme("polished"), ["/resources/themes/common/wt.css",
                                     "/resources/themes/common/plain.css",
                                     "/resources/themes/polished/wt.css"], "Wt-btn"),
    (WBootstrap5Theme, ["/resources/node_modules/bootstrap5/dist/css/bootstrap.min.css",
                        "/resources/themes/common/wt.css",
                        "/resources/themes/common/bootstrap.css",
                        "/resources/themes/bootstrap5/wt.css"], "btn btn-secondary"),
], ids=["unset", "polished", "bootstrap5"])
def test_the_page_links_the_themes_sheets_first_and_they_are_served(make, sheets, button_class):
    def fill(app):
        app.use_style_sheet("own.css")
        if make:
            app.theme = make()
        app.root.add_widget(WPushButton("Go"))

    with serving_page(fill) as srv:
        status, _, body = srv.get("/")
        page = body.decode()
        assert status == 200
        links = re.findall(r'<link rel="stylesheet"( data-wt-theme)? href="([^"]*)"', page)
        assert links == [(" data-wt-theme", s) for s in sheets] + [("", "own.css")]
        for sheet in sheets:
            status, headers, css = srv.get(sheet)
            assert status == 200 and headers["Content-Type"].startswith("text/css") and css
        button = re.search(r"<button[^>]*>", page).group(0)
        if button_class:
            assert f'class="{button_class}"' in button
        else:
            assert "class=" not in button
