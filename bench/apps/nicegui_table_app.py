"""The compared table, written for NiceGUI: an AG Grid (`ui.aggrid`) of ROWS rows of COLUMNS
columns (the first "row 000000", ..., the others numbers, as bench/apps/korvel_table_app.py
has them) per page, 400 px tall. Run with the peers' interpreter (.venv-bench):

    python bench/apps/nicegui_table_app.py PORT [ROWS]
"""

import sys

from nicegui import ui

ROWS = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
COLUMNS = 10
FIELDS = [f"c{c}" for c in range(COLUMNS)]
DATA = [{"c0": f"row {i:06d}", **{f"c{c}": str((i * (c + 7919)) % 100_003)
                                  for c in range(1, COLUMNS)}} for i in range(ROWS)]


@ui.page("/")
def index():
    ui.aggrid({"columnDefs": [{"field": f, "headerName": f"column {n}"}
                              for n, f in enumerate(FIELDS)],
               "rowData": DATA}).style("height: 400px")


if __name__ in {"__main__", "__mp_main__"}:
    ui.run(host="127.0.0.1", port=int(sys.argv[1]), reload=False, show=False,
           title="table bench", show_welcome_message=False, uvicorn_logging_level="warning")
