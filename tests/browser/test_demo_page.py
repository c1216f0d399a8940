"""The demo's page in a real browser: a border layout that follows the window."""

import re

from playwright.sync_api import expect


def test_the_demo_page_is_a_border_layout_that_follows_the_window(page, demo):
    page.set_viewport_size({"width": 1100, "height": 700})
    page.goto(demo)
    index = page.locator(".sections")
    main = page.locator(".main")
    header = page.locator(".header")
    page.get_by_role("heading", name="Hello").wait_for()

    def boxes():
        return index.bounding_box(), main.bounding_box(), header.bounding_box()

    i, m, h = boxes()
    assert i["x"] + i["width"] <= m["x"], "the index is left of the sections"
    assert h["y"] + h["height"] <= min(i["y"], m["y"]), "the header is above both"
    assert abs(h["width"] - (m["x"] + m["width"] - i["x"])) <= 2, "the header spans both"
    assert m["y"] + m["height"] <= 700, "the sections scroll inside the window"

    page.set_viewport_size({"width": 800, "height": 500})
    page.wait_for_function("document.querySelector('.main').getBoundingClientRect()"
                           ".bottom <= 500")
    i2, m2, _ = boxes()
    assert abs(i2["width"] - i["width"]) <= 1, "the index keeps its width"
    assert abs((m["width"] - m2["width"]) - 300) <= 2, "the centre takes what the edges leave"

    page.get_by_role("link", name="Timers").click()
    page.get_by_role("heading", name="Timers").wait_for()

    page.get_by_role("link", name="Dialogs").click()
    page.get_by_role("button", name="Choose a nickname...").click()
    dialog = page.get_by_role("dialog", name="Choose a nickname")
    dialog.get_by_placeholder("a nickname").fill("Ada")
    dialog.get_by_placeholder("a nickname").press("Enter")
    page.get_by_text("Nickname: Ada").wait_for()

    page.get_by_role("link", name="Editors").click()
    page.wait_for_function("() => window.tinymce && tinymce.activeEditor"
                           " && tinymce.activeEditor.initialized")
    page.evaluate("() => tinymce.activeEditor.setContent('<p><b>Shown</b> again</p>')")
    page.get_by_role("button", name="Preview").click()
    page.locator("strong", has_text="Shown").last.wait_for()
    page.get_by_text("Captain Korvel").click()
    # The edit is in the page before the click shows it: type only once it is shown.
    nickname = page.locator("input[value='Captain Korvel']")
    nickname.wait_for(state="visible")
    nickname.press("End")
    page.keyboard.type(" Jr")
    page.keyboard.press("Enter")
    page.get_by_text("Saved: Captain Korvel Jr").wait_for()


def test_the_demos_theme_switch_and_its_basket(page, demo):
    page.goto(demo)
    greet = page.get_by_role("button", name="Greet me")
    greet.wait_for()
    page.locator(".header select").select_option(label="Bootstrap 5")
    expect(greet).to_have_class("btn btn-secondary")
    page.locator(".header select").select_option(label="Demo")
    expect(greet).not_to_have_class("btn btn-secondary")

    basket = page.locator(".basket")
    basket.scroll_into_view_if_needed()
    page.locator(".fruit").get_by_text("plum", exact=True).drag_to(basket)
    expect(basket).to_have_text("In the basket: plum")


def test_the_demos_tune_plays_and_python_hears_it(page, demo):
    page.goto(demo)
    player = page.locator(".Wt-mediaplayer")
    player.scroll_into_view_if_needed()
    player.get_by_title("Play", exact=True).click()
    expect(page.get_by_text("Python heard:")).to_be_visible()
    page.get_by_role("button", name="Pause from Python").click()
    page.wait_for_function("() => document.querySelector('.Wt-mediaplayer audio').paused")


def test_the_demos_icons_and_popups(page, demo):
    page.goto(demo)
    page.get_by_role("heading", name="Icons and popups").scroll_into_view_if_needed()
    expect(page.locator("i.fa-rocket")).to_be_visible()
    page.locator("i.fa-star-o").click()
    expect(page.get_by_text("Kept: it is your favourite.")).to_be_visible()
    page.get_by_role("button", name="What is this?").click()
    tip = page.get_by_text("A popup: it floats below its button")
    expect(tip).to_be_visible()
    page.get_by_role("heading", name="Icons and popups").click()
    expect(tip).to_be_hidden()
    page.get_by_role("button", name="Think for a second").click()
    expect(page.get_by_text("Working on it...")).to_be_visible()
    expect(page.get_by_text("Done: the answer is 42.")).to_be_visible()
    expect(page.get_by_text("Working on it...")).to_be_hidden()


def _overlap(a, b):
    return (a["x"] < b["x"] + b["width"] and b["x"] < a["x"] + a["width"]
            and a["y"] < b["y"] + b["height"] and b["y"] < a["y"] + a["height"])


def test_the_tour_walks_every_section_and_each_one_does_what_it_says(page, demo):
    page.set_viewport_size({"width": 1280, "height": 800})
    page.goto(demo)
    page.get_by_role("heading", name="Hello").wait_for()
    # The sections use the width a wide window gives (they were a 48em column).
    main = page.locator(".main").bounding_box()
    assert main["width"] >= 0.7 * 1280
    assert page.locator("#section-0").bounding_box()["width"] >= main["width"] - 30

    # A field is marked once it was edited, not before.
    for field in page.locator("#section-1 input").all():
        expect(field).not_to_have_class(re.compile(r"\bWt-(in)?valid\b"))

    links = page.locator(".sections a")
    titles = links.all_inner_texts()
    assert len(titles) == 25
    for number, title in enumerate(titles):
        links.nth(number).click()
        expect(page.locator(f"#section-{number} h2")).to_be_in_viewport()

    # Labels sit at the top of the tall fields they name; radio buttons keep apart.
    # Both boxes are read in one step: the index's links scroll the page smoothly, so two
    # separate reads can fall at different points of a scroll.
    for label, field in (("Note:", "#section-2 textarea"), ("Drink:", "#section-3 select[size]")):
        gap = page.get_by_text(label, exact=True).evaluate(
            "(e, field) => e.getBoundingClientRect().top"
            " - document.querySelector(field).getBoundingClientRect().top", field)
        assert abs(gap) <= 6, label
    thin = page.locator("#section-3 label", has_text="thin").bounding_box()
    thick = page.locator("#section-3 label", has_text="thick").bounding_box()
    assert thick["x"] - (thin["x"] + thin["width"]) >= 8

    # The trip planner adds no stop on a day its date field finds invalid.
    planner = page.locator("#section-4")
    planner.get_by_placeholder("a town").fill("Ghent")
    day = planner.locator("input").nth(1)
    today = day.input_value()
    day.fill("01/01/2000")
    expect(day).to_have_class(re.compile(r"\bWt-invalid\b"))
    planner.get_by_role("button", name="Add stop").click()
    expect(planner.get_by_text("Give a town, a day from today on")).to_be_visible()
    expect(planner.locator("table.stops tr")).to_have_count(0)
    day.fill(today)
    planner.get_by_role("button", name="Add stop").click()
    expect(planner.get_by_text("1 stop planned.")).to_be_visible()
    expect(planner.locator("table.stops tr")).to_have_count(1)

    # The pie's title says what it shows: every month's total.
    expect(page.locator("#section-18 svg text", has_text="Crates sold, by month")).to_have_count(1)
    expect(page.locator("#section-18 svg text", has_text="June")).to_have_count(0)

    # The tool bar's buttons say which one was pressed (the slot got the click event).
    navigation = page.locator("#section-23")
    for name in ("Bold", "Italic"):
        navigation.get_by_role("button", name=name, exact=True).click()
        expect(navigation.get_by_text(f"{name} pressed", exact=True)).to_be_visible()

    # The loading message keeps out of the header's way.
    page.get_by_role("button", name="Think for a second").click()
    working = page.get_by_text("Working on it...")
    expect(working).to_be_visible()
    assert not _overlap(working.bounding_box(), page.locator(".header").bounding_box())
    expect(page.get_by_text("Done: the answer is 42.")).to_be_visible()


def test_on_a_phone_the_index_folds_into_a_menu_and_nothing_overflows(page, demo, tmp_path):
    page.set_viewport_size({"width": 390, "height": 844})
    page.goto(demo)
    page.get_by_role("heading", name="Hello").wait_for()
    page.screenshot(path=tmp_path / "phone.png")
    assert page.evaluate("document.scrollingElement.scrollWidth <= innerWidth")
    header = page.locator(".header")
    parts = [header.get_by_role("button", name="Sections"), header.locator("h1"),
             header.get_by_text("Server time", exact=False), header.locator("select")]
    boxes = [part.bounding_box() for part in parts]
    for i, a in enumerate(boxes):
        assert 0 <= a["x"] and a["x"] + a["width"] <= 390, i
        for b in boxes[i + 1:]:
            assert not _overlap(a, b), (a, b)

    expect(page.locator(".sections")).to_be_hidden()
    main = page.locator(".main").bounding_box()
    assert main["width"] >= 390 - 40
    # Every section fits the width; nothing in one runs past its edge.
    assert page.evaluate("""() => [...document.querySelectorAll('.main > div')].every(
        s => s.scrollWidth <= s.clientWidth + 1)""")

    header.get_by_role("button", name="Sections").click()
    index = page.locator(".sections")
    expect(index).to_be_visible()
    page.screenshot(path=tmp_path / "phone-index.png")
    index.get_by_role("link", name="Charts").click()
    expect(index).to_be_hidden()
    expect(page.get_by_role("heading", name="Charts")).to_be_in_viewport()
    page.screenshot(path=tmp_path / "phone-charts.png")

    # Held sideways the phone is wide enough for the index, which is too tall for it: it
    # scrolls, and its links keep apart (they were squeezed on top of one another).
    page.set_viewport_size({"width": 844, "height": 390})
    expect(index).to_be_visible()
    page.screenshot(path=tmp_path / "phone-sideways.png")
    links = [link.bounding_box() for link in index.get_by_role("link").all()]
    assert all(a["y"] + a["height"] <= b["y"] + 1 for a, b in zip(links, links[1:]))
    assert index.evaluate("e => e.scrollHeight > e.clientHeight")
    assert page.evaluate("document.scrollingElement.scrollWidth <= innerWidth")
