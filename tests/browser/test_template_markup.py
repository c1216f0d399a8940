"""Template text and bound strings in a real browser: a reference in the text that spells
`${` makes no place, and a value bound into an attribute stays in it, as safe as the XHTML
filter's attributes. Every row is a page of its own; on every one no dialog opens, no element
of the template has an on* attribute or a script URL, and ordinary values read as before."""

import pytest

from korvel import TextFormat, WApplication, WPushButton, WTemplate, WText

from serving import page_factory, serving

X, UNSAFE, PLAIN = TextFormat.XHTML, TextFormat.UnsafeXHTML, TextFormat.Plain

# Read as a place, "${x '...'}" would end the alt at the quote in the <p>'s text and leave
# onerror standing on the <img>.
SWALLOW = ('<img src="nope.png" alt="{open}x \'"/><p>\'}}" onerror="alert(1)" x="</p>'
           '<b title="a">b</b>')
OPENINGS = {
    "decimal": "&#36;{", "hex": "&#x24;{", "hex-upper-zeros": "&#X00024;{",
    "brace-decimal": "$&#123;", "brace-hex": "$&#x7B;", "both-decimal": "&#36;&#123;",
    "both-hex": "&#x24;&#x7b;", "named-dollar": "&dollar;{", "named-lbrace": "$&lbrace;",
    "named-lcub": "$&lcub;",
}
SCRIPT_URLS = [  # (id, value, its format)
    ("javascript", "javascript:alert(1)", X),
    ("upper-case", "JAVASCRIPT:alert(1)", X),
    ("mixed-case", "JaVaScRiPt:alert(1)", X),
    ("decimal-j", "&#106;avascript:alert(1)", X),
    ("hex-j", "&#x6A;avascript:alert(1)", X),
    ("colon-reference", "javascript&#58;alert(1)", X),
    ("tab-reference", "java&#9;script:alert(1)", X),
    ("newline-reference", "java&#x0A;script:alert(1)", X),
    ("leading-spaces", "  javascript:alert(1)", X),
    ("vbscript", "vbscript:msgbox(1)", X),
    ("data", "data:text/html,<b>x</b>", X),
    ("plain", "javascript:alert(1)", PLAIN),
    ("plain-tabs", "\tjava\tscript:alert(1)", PLAIN),
    ("plain-newline", "java\nscript:alert(1)", PLAIN),
    ("plain-control", "\x01javascript:alert(1)", PLAIN),
]
BREAK_OUT = 'x" onerror="alert(1)" y="'


def attribute(selector, name, value):
    def check(tpl):
        assert tpl.locator(selector).get_attribute(name) == value
    return check


def shows(text):
    def check(tpl):
        assert tpl.inner_text() == text
    return check


def no_place(tpl):
    assert "BOUND" not in tpl.inner_text()


def no_link(tpl):
    link = tpl.locator("a")
    assert link.get_attribute("href") is None
    link.click()  # nothing to follow: the page stays, no dialog


def only_src(tpl):
    assert tpl.locator("img").evaluate("i => i.getAttributeNames()") == ["src"]


def ordinary(tpl):
    link = tpl.locator("a.ok")
    assert link.get_attribute("href") == "https://example.org/a?b=1&c=2"
    assert link.get_attribute("title") == 'Tom & "Jerry"' == link.inner_text()
    assert tpl.locator("img").get_attribute("alt") == "it's <b>bold</b>"
    assert tpl.locator("p b").inner_text() == "hi"


# (id, template text, its format, bindings (name, value, format; or a widget), check)
ROWS = [
    *[(f"text-{name}", f"<p>{opening}x}}</p>", X, [("x", "BOUND", X)], no_place)
      for name, opening in OPENINGS.items()],
    *[(f"attribute-{name}", SWALLOW.format(open=opening), X, [("x", "BOUND", X)], None)
      for name, opening in OPENINGS.items()],
    ("text-shows-the-dollar", "<p>&#36;{x} $&#123;x} &#36;$${x}</p>", X, [("x", "BOUND", X)],
     shows("${x} ${x} $${x}")),
    ("text-reference-split-by-a-place", "<p>&#3${x}6;{x}</p>", X, [("x", "4", X)],
     shows("&#346;{x}")),
    ("alt-double-quoted", '<img src="nope.png" alt="${a}"/>', X, [("a", BREAK_OUT, X)],
     attribute("img", "alt", BREAK_OUT)),
    ("alt-double-quoted-plain", '<img src="nope.png" alt="${a}"/>', X, [("a", BREAK_OUT, PLAIN)],
     attribute("img", "alt", BREAK_OUT)),
    ("title-single-quoted", "<img src='nope.png' title='${t}'/>", X,
     [("t", "x' onerror='alert(1)", X)], attribute("img", "title", "x' onerror='alert(1)")),
    ("title-single-quoted-unsafe-text", "<img src='nope.png' title='${t}'>", UNSAFE,
     [("t", "x' onerror='alert(1)", X)], attribute("img", "title", "x' onerror='alert(1)")),
    ("alt-unquoted", "<img src=nope.png alt=${x}>", UNSAFE, [("x", "x onerror=alert(1)", X)],
     attribute("img", "alt", "x onerror=alert(1)")),
    ("alt-unquoted-plain", "<img src=nope.png alt=${x}>", UNSAFE,
     [("x", "x onerror=alert(1)", PLAIN)], attribute("img", "alt", "x onerror=alert(1)")),
    ("alt-unquoted-between-text", "<img src=nope.png alt=a${x}b>", UNSAFE,
     [("x", "> <img src=nope.png onerror=alert(1)", PLAIN)],
     attribute("img", "alt", "a> <img src=nope.png onerror=alert(1)b")),
    ("attributes-in-a-tag", "<img src=nope.png ${x}>", UNSAFE, [("x", 'onerror="alert(1)"', X)],
     only_src),
    ("attributes-in-a-tag-plain", "<img src=nope.png ${x}>", UNSAFE,
     [("x", "onerror=alert(1)", PLAIN)], only_src),
    ("widget-in-an-attribute", '<img src="nope.png" alt="${w}"/>', X,
     [("w", WText, BREAK_OUT)], attribute("img", "alt", "")),
    ("widget-in-a-tag", "<img src=nope.png ${w}>", UNSAFE, [("w", WText, BREAK_OUT)], only_src),
    *[(f"href-{name}", '<a href="${u}">link</a>', X, [("u", url, fmt)], no_link)
      for name, url, fmt in SCRIPT_URLS],
    ("href-unquoted", "<a href=${u}>link</a>", UNSAFE, [("u", "javascript:alert(1)", X)],
     no_link),
    ("href-completed-by-the-text", '<a href="java${u}">link</a>', X,
     [("u", "script:alert(1)", X)], no_link),
    ("ordinary", '<a class="ok" href="${u}" title="${t}">${t}</a><img src="${src}" alt="${alt}"/>'
     '<p>${c}</p>', X,
     [("u", "https://example.org/a?b=1&c=2", X), ("t", 'Tom & "Jerry"', PLAIN),
      ("src", "nope.png", X), ("alt", "it's <b>bold</b>", X),
      ("c", '<b onclick="alert(1)">hi</b>', X)], ordinary),
]

LIVE = '<img src="nope.png" alt="${a}"/><a href="${u}">link</a><p class="c">${c}</p>'


def row_page(row):
    _, text, fmt, bindings, _ = row

    def fill(app):
        tpl = app.root.add_widget(WTemplate())
        tpl.id = "tpl"
        tpl.set_template_text(text, fmt)
        for name, value, how in bindings:
            if value is WText:
                tpl.bind_widget(name, WText(how))
            else:
                tpl.bind_string(name, value, how)
        app.root.add_widget(WText("ready"))
    return page_factory(fill)


def live_page(env):
    app = WApplication(env)
    tpl = app.root.add_widget(WTemplate(LIVE))
    tpl.id = "tpl"
    tpl.bind_string("a", "first")
    tpl.bind_string("u", "https://example.org/")
    tpl.bind_string("c", "before")

    def rebind():
        tpl.bind_string("a", BREAK_OUT)
        tpl.bind_string("u", "JaVa&#x09;ScRiPt:alert(1)")
        tpl.bind_string("c", "after")
    app.root.add_widget(WPushButton("Rebind")).clicked.connect(rebind)
    app.root.add_widget(WText("ready"))
    return app


@pytest.fixture(scope="module")
def served():
    points = [(f"/{row[0]}", row_page(row)) for row in ROWS] + [("/live", live_page)]
    with serving(entry_points=points) as srv:
        yield srv


@pytest.fixture
def dialogs(page):
    opened = []
    page.on("dialog", lambda dialog: (opened.append(dialog.message), dialog.dismiss()))
    return opened


def assert_inert(page, dialogs):
    """No dialog opened, and no element of the template carries script."""
    # An image that fails to load is complete once its error event has run.
    page.wait_for_function("() => Array.from(document.images).every(i => i.complete)")
    found = page.locator("#tpl").evaluate("""tpl => {
        const found = [];
        for (const el of tpl.querySelectorAll('*'))
            for (const a of el.attributes) {
                const url = a.value.replace(/[\\t\\n\\r]/g, '').trim().toLowerCase();
                if (a.name.startsWith('on') || (a.name !== 'alt' && a.name !== 'title' &&
                                                /^(javascript|vbscript|data):/.test(url)))
                    found.push(el.tagName + ' ' + a.name + '=' + a.value);
            }
        return found;
    }""")
    assert found == []
    assert dialogs == []


@pytest.mark.parametrize("row", ROWS, ids=[row[0] for row in ROWS])
def test_template_markup(served, page, dialogs, row):
    page.goto(f"{served.url}/{row[0]}")
    page.get_by_text("ready").wait_for()
    assert_inert(page, dialogs)
    check = row[4]
    if check:
        check(page.locator("#tpl"))
    assert_inert(page, dialogs)


def test_an_update_is_filtered_alike(served, page, dialogs):
    page.goto(f"{served.url}/live")
    page.get_by_text("ready").wait_for()
    tpl = page.locator("#tpl")
    assert tpl.locator("a").get_attribute("href") == "https://example.org/"
    page.get_by_role("button", name="Rebind").click()
    tpl.locator(".c").get_by_text("after").wait_for()
    assert tpl.locator("img").get_attribute("alt") == BREAK_OUT
    no_link(tpl)
    assert_inert(page, dialogs)
