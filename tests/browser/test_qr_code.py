"""QR codes as the browser shows them: a screenshot of the widget decodes back to its message,
also after Python changes the message."""

import io

import pytest
import zxingcpp
from korvel import ErrorCorrectionLevel, WPushButton, WQrCode
from PIL import Image
from serving import run_browser_row


def decoded(page, locator):
    shot = locator.screenshot()
    image = Image.open(io.BytesIO(shot)).convert("L")
    # A light margin all round: readers look for the quiet zone around the code.
    framed = Image.new("L", (image.width + 40, image.height + 40), 255)
    framed.paste(image, (20, 20))
    return [result.text for result in zxingcpp.read_barcodes(framed)]


MESSAGES = [
    pytest.param("https://example.org/?q=1&r=2", ErrorCorrectionLevel.Low, id="url-low"),
    pytest.param("Grüße, 日本 \U0001F600", ErrorCorrectionLevel.High, id="unicode-high"),
    pytest.param("0123456789" * 8, ErrorCorrectionLevel.Quartile, id="digits-quartile"),
]


@pytest.mark.parametrize("message, level", MESSAGES)
def test_the_page_shows_a_code_that_reads_back(page, message, level):
    def build(app, log, status):
        code = app.root.add_widget(WQrCode("first message", level, 4.0))
        code.style_class = "code"
        change = app.root.add_widget(WPushButton("Change"))
        change.clicked.connect(lambda: setattr(code, "message", message))

    def act(page):
        code = page.locator(".code")
        assert decoded(page, code) == ["first message"]
        page.get_by_role("button", name="Change").click()
        page.evaluate("Wt.idle()")
        assert decoded(page, code) == [message]

    run_browser_row(page, build, act)
