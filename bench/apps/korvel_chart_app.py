"""A bar chart of an item model, written for korvel, and a button that changes one value.

    python bench/apps/korvel_chart_app.py PORT [--bars N] [--threads N]

Each click sets the next bar's value (the bars take turns), which repaints the chart.
"""

import argparse

from bench_server import bench_server
from korvel import WApplication, WPushButton, WStandardItem, WStandardItemModel, chart

BARS = 500


def make_app(env):
    app = WApplication(env)
    app.title = "chart bench"
    model = WStandardItemModel()
    for i in range(BARS):
        model.append_row([WStandardItem(str((i * 37) % 90 + 5))])
    c = chart.WCartesianChart()
    c.set_model(model)
    c.add_series(chart.WDataSeries(0, chart.SeriesType.Bar))
    c.axis(chart.Axis.Y).set_range(0, 100)
    c.set_width(800)
    c.set_height(400)
    c.id = "chart"
    app.root.add_widget(c)
    clicks = [0]

    def change():
        row = clicks[0] % BARS
        clicks[0] += 1
        model.set_data(model.index(row, 0), str(clicks[0] % 97 + 1))

    button = app.root.add_widget(WPushButton("Change"))
    button.id = "change"
    button.clicked.connect(change)
    return app


def main():
    global BARS
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--bars", type=int, default=BARS)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    BARS = args.bars
    bench_server(args.port, args.threads, [("/", make_app)]).run()  # until SIGTERM or SIGINT


if __name__ == "__main__":
    main()
