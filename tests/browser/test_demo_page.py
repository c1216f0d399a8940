"""The demo's page in a real browser: a border layout that follows the window."""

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

