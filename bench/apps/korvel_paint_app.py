"""A painted widget of COUNT primitives (lines, rectangles, closed paths and texts, a quarter
each) drawn by a Python paint callable, written for korvel: /svg draws it as inline SVG,
/canvas as canvas drawing steps, / holds no widget.

    python bench/apps/korvel_paint_app.py PORT [--count N] [--threads N]

bench/painting.py also paints paint() in-process.
"""

import argparse

from bench_server import bench_server
from korvel import (AlignmentFlag, RenderMethod, WApplication, WBrush, WColor, WPaintedWidget,
                    WPainterPath)

COUNT = 10_000


def paint(p, count=None):
    quarter = (count or COUNT) // 4
    p.set_brush(WBrush(WColor(200, 60, 60)))
    for i in range(quarter):
        x = i % 500
        p.draw_line(x, 0, x + 10, 10)
        p.draw_rect(x, 20, 8, 8)
        path = WPainterPath()
        path.move_to(x, 40)
        path.line_to(x + 5, 50)
        path.line_to(x + 10, 40)
        path.close_sub_path()
        p.draw_path(path)
        p.draw_text(x, 60, 40, 12, AlignmentFlag.Left | AlignmentFlag.Top, "item %d" % i)


def page(method):
    def factory(env):
        app = WApplication(env)
        app.title = "painting bench"
        if method is not None:
            w = app.root.add_widget(WPaintedWidget(paint))
            w.set_preferred_method(method)
            w.set_width(500)
            w.set_height(80)
            w.id = "painted"
        return app
    return factory


def main():
    global COUNT
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--count", type=int, default=COUNT)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    COUNT = args.count
    pages = [("/svg", page(RenderMethod.InlineSvgVml)),
             ("/canvas", page(RenderMethod.HtmlCanvas)), ("/", page(None))]
    bench_server(args.port, args.threads, pages).run()  # until SIGTERM or SIGINT


if __name__ == "__main__":
    main()
