"""A table view of a large model, written for korvel: ROWS rows of COLUMNS columns, the
first "row 000000", ... and the others numbers. The rows are made once per process; each
session's model is a small Python model over them, as an application over its own data
would write it.

    python bench/apps/korvel_table_app.py PORT [--rows N] [--threads N]
"""

import argparse

from bench_server import bench_server
from korvel import ItemDataRole, WAbstractItemModel, WApplication, WModelIndex, WTableView

ROWS = 100_000
COLUMNS = 10
DATA = []  # one tuple of texts per row, made once and only read


def row_of(i):
    return (f"row {i:06d}", *(str((i * (c + 7919)) % 100_003) for c in range(1, COLUMNS)))


class Rows(WAbstractItemModel):
    """DATA as a flat table."""

    def row_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else len(DATA)

    def column_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else COLUMNS

    def index(self, row, column, parent=WModelIndex()):
        return self.create_index(row, column, 0)

    def parent_of(self, index):
        return WModelIndex()

    def data(self, index, role=ItemDataRole.Display):
        return DATA[index.row][index.column] if role == ItemDataRole.Display else None

    def header_data(self, section, orientation=None, role=ItemDataRole.Display):
        return f"column {section}" if role == ItemDataRole.Display else None


def make_app(env):
    app = WApplication(env)
    app.title = "table bench"
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(400)
    view.model = Rows()
    return app


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--rows", type=int, default=ROWS)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    DATA.extend(row_of(i) for i in range(args.rows))
    bench_server(args.port, args.threads, [("/", make_app)]).run()  # until SIGTERM or SIGINT


if __name__ == "__main__":
    main()
