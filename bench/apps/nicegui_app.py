"""The compared application, written for NiceGUI: the same page as
korvel_app.py (a button whose Python handler changes a text, "clicked N").
Run with the peers' interpreter (.venv-bench):

    python bench/apps/nicegui_app.py PORT
"""

import sys

from nicegui import ui


@ui.page("/")
def index():
    count = [0]
    text = ui.label("clicked 0")

    def clicked():
        count[0] += 1
        text.set_text(f"clicked {count[0]}")

    ui.button("Change", on_click=clicked)


if __name__ in {"__main__", "__mp_main__"}:
    ui.run(host="127.0.0.1", port=int(sys.argv[1]), reload=False, show=False,
           title="bench", show_welcome_message=False, uvicorn_logging_level="warning")
