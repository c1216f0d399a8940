"""A table view of a large model, written for korvel: a WStringListModel of ROWS rows
("row 000000", ...) per session.

    python bench/apps/korvel_table_app.py PORT [--rows N] [--threads N]
"""

import argparse

from korvel import EntryPointType, WApplication, WServer, WStringListModel, WTableView

ROWS = 100_000
STRINGS = []  # the model's rows, made once; each session's model copies them


def make_app(env):
    app = WApplication(env)
    app.title = "table bench"
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(400)
    view.model = WStringListModel(STRINGS)
    return app


def main():
    global ROWS
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--rows", type=int, default=ROWS)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    ROWS = args.rows
    STRINGS.extend(f"row {i:06d}" for i in range(ROWS))
    server = WServer()
    server.set_server_configuration(
        ["korvel-bench", "--http-address", "127.0.0.1", "--http-port", str(args.port),
         "--docroot", ".", "--threads", str(args.threads)])
    server.add_entry_point(EntryPointType.Application, make_app, "/")
    server.run()  # until SIGTERM or SIGINT


if __name__ == "__main__":
    main()
