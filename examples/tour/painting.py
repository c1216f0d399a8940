"""Pictures the server draws: a landscape painted by a Python function, planets on a canvas
with clickable areas and the same drawing as a PDF, a QR code of the page's address, and
charts of one item model."""

import html
import math
from functools import partial

from korvel import (AlignmentFlag, ErrorCorrectionLevel, FontFamily, FontWeight, PenStyle,
                    RenderMethod, WAnchor, WApplication, WBreak, WBrush, WCanvasPaintDevice,
                    WCircleArea, WColor, WContainerWidget, WFont, WGradient, WLength, WLink,
                    WMeasurePaintDevice, WPaintedWidget, WPainter, WPainterPath, WPdfImage, WPen,
                    WPushButton, WQrCode, WShadow, WStandardItem, WStandardItemModel, WText, chart)

# The hours the painted landscape shows, with its sky's top and bottom colours.
SKIES = [(6, (255, 153, 102), (255, 224, 178)), (9, (102, 170, 255), (204, 230, 255)),
         (12, (51, 136, 255), (170, 213, 255)), (15, (85, 153, 238), (204, 221, 255)),
         (18, (204, 85, 51), (255, 187, 119)), (21, (20, 24, 64), (60, 60, 110))]


def paint_landscape(painter, hour, sky_top, sky_bottom):
    """A landscape at the given hour: a sky, a sun (or the moon) on its arc, two hills and a
    house with a lit window at night."""
    w, h = 360, 180
    night = hour >= 21
    sky = WGradient()
    sky.set_linear_gradient(0, 0, 0, h)
    sky.add_color_stop(0, WColor(*sky_top))
    sky.add_color_stop(1, WColor(*sky_bottom))
    painter.set_pen(WPen(PenStyle.NoPen))
    painter.set_brush(WBrush(sky))
    painter.draw_rect(0, 0, w, h)

    # The sun climbs from the left at six to the top at noon and sets on the right at
    # eighteen; at night the moon stands high on the right.
    angle = math.radians((hour - 6) * 15)
    x, y = (300, 32) if night else (w / 2 - 150 * math.cos(angle), 100 - 80 * math.sin(angle))
    painter.save()
    painter.translate(x, y)
    painter.set_shadow(WShadow(0, 0, WColor(255, 230, 120, 200), 12))
    painter.set_brush(WBrush(WColor(250, 250, 220) if night else WColor(255, 204, 0)))
    painter.draw_ellipse(-14, -14, 28, 28)
    painter.restore()

    for colour, left, top in (((76, 153, 76), -60, 110), ((51, 128, 51), 150, 125)):
        hill = WPainterPath()
        hill.add_ellipse(left, top, 320, 160)
        painter.set_brush(WBrush(WColor(*colour)))
        painter.draw_path(hill)

    painter.set_pen(WPen(WColor(90, 60, 40)))
    painter.set_brush(WBrush(WColor(230, 210, 180)))
    painter.draw_rect(250, 115, 40, 30)
    roof = WPainterPath()
    roof.move_to(244, 115)
    roof.line_to(270, 95)
    roof.line_to(296, 115)
    roof.close_sub_path()
    painter.set_brush(WBrush(WColor(170, 60, 50)))
    painter.draw_path(roof)
    painter.set_brush(WBrush(WColor(255, 220, 90) if night else WColor(120, 150, 190)))
    painter.draw_rect(262, 123, 14, 12)

    font = WFont(FontFamily.SansSerif)
    font.set_size(WLength(14))
    font.set_weight(FontWeight.Bold)
    painter.set_font(font)
    painter.set_pen(WPen(WColor(255, 255, 255)))
    painter.draw_text(10, 8, 120, 20, AlignmentFlag.Left | AlignmentFlag.Top, f"{hour:02d}:00")


def build_painting(box):
    """A landscape painted by Python: a WPaintedWidget whose paint callable draws with a
    WPainter; a click moves the hour on and update() repaints it in place."""
    box.add_widget(WText("<h2>Painting</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drawn by a Python function with a WPainter, on a "
                         "canvas in your browser. Click the picture to let the hours pass.</p>"))
    state = {"sky": 0}

    def paint(painter):
        paint_landscape(painter, *SKIES[state["sky"]])

    picture = box.add_widget(WPaintedWidget(paint))
    picture.set_width(360)
    picture.set_height(180)
    picture.add_style_class("landscape")

    def later():
        state["sky"] = (state["sky"] + 1) % len(SKIES)
        picture.update()

    picture.clicked.connect(later)
    box.add_widget(WBreak())
    box.add_widget(WPushButton("Later")).clicked.connect(later)


# The planets of the canvas drawing: name, distance from the sun, radius, colour.
PLANETS = [("Mercury", 40, 4, (160, 150, 140)), ("Venus", 62, 7, (230, 190, 120)),
           ("Earth", 88, 8, (70, 130, 220)), ("Mars", 112, 6, (210, 90, 50)),
           ("Jupiter", 150, 14, (210, 170, 130)), ("Saturn", 196, 12, (220, 200, 150))]


def paint_planets(painter):
    """The solar system in a row, as the canvas, the measuring device and the PDF draw it."""
    painter.set_pen(WPen(PenStyle.NoPen))
    painter.set_brush(WBrush(WColor(16, 20, 40)))
    painter.draw_rect(0, 0, 230, 120)
    painter.set_brush(WBrush(WColor(255, 200, 60)))
    painter.draw_ellipse(-30, 30, 60, 60)  # the sun, half out of the picture
    orbit = WPen(WColor(255, 255, 255, 60))
    painter.set_brush(WBrush())
    for _, distance, _, _ in PLANETS:
        painter.set_pen(orbit)
        painter.draw_arc(-distance, 60 - distance, 2 * distance, 2 * distance, -25 * 16, 50 * 16)
    painter.set_pen(WPen(PenStyle.NoPen))
    for name, distance, radius, colour in PLANETS:
        painter.set_brush(WBrush(WColor(*colour)))
        painter.draw_ellipse(distance - radius, 60 - radius, 2 * radius, 2 * radius)
    painter.set_pen(WPen(WColor(200, 210, 230)))
    font = WFont()
    font.set_size(WLength(12))
    painter.set_font(font)
    painter.draw_text(0, 100, 226, 18, int(AlignmentFlag.Right | AlignmentFlag.Middle),
                      "The solar system, roughly")


def build_canvas_and_pdf(box):
    """The same drawing three ways: on an HTML canvas the browser paints from the
    server's operations (with a clickable area on each planet), measured by
    WMeasurePaintDevice, and written to a PDF the link downloads."""
    box.add_widget(WText("<h2>Canvas and PDF</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drawn on a canvas in your browser; each planet is "
                         "a clickable area (hover one for its name). The link downloads the "
                         "same drawing as a PDF.</p>"))
    sky = box.add_widget(WPaintedWidget(paint_planets))
    sky.set_preferred_method(RenderMethod.HtmlCanvas)
    sky.set_width(230)
    sky.set_height(120)
    sky.add_style_class("landscape")
    chosen = WText(" Click a planet.")

    def show_planet(name):
        chosen.text = f" That is {name}."

    for name, distance, radius, _ in PLANETS:
        area = sky.add_area(WCircleArea(distance, 60, radius + 3))
        area.set_tool_tip(name)
        area.clicked.connect(partial(show_planet, name))  # called with no arguments
    box.add_widget(WBreak())

    measure = WMeasurePaintDevice(WCanvasPaintDevice(WLength(230), WLength(120)))
    painter = WPainter(measure)
    paint_planets(painter)
    del painter  # painting ends with the painter
    r = measure.bounding_rect
    box.add_widget(WText(f"Measured, what is painted spans {r.width:.0f} \u00d7 {r.height:.0f} px "
                         "(the sun and the orbits run off the picture). "))

    pdf = WPdfImage(WLength(230), WLength(120))
    painter = WPainter(pdf)
    paint_planets(painter)
    del painter
    pdf.suggest_file_name("solar-system.pdf")
    box.add_widget(WAnchor(WLink(pdf), "Download it as PDF"))
    box.add_widget(chosen)


def build_qr_code(box):
    """The QR code of this page's address: point a phone at it."""
    box.add_widget(WText("<h2>A QR code of this page</h2>"))
    env = WApplication.instance().environment
    address = f"{env.url_scheme}://{env.host_name}/"
    code = box.add_widget(WQrCode(address, ErrorCorrectionLevel.Medium, 4.0))
    line = box.add_widget(WContainerWidget())
    line.add_widget(WText(f"{html.escape(address)} "))
    colors = [(36, 50, 74), (180, 40, 60), (0, 0, 0)]
    turn = [0]

    def tint():
        brush = code.brush
        brush.set_color(WColor(*colors[turn[0] % len(colors)]))
        turn[0] += 1
        code.brush = brush

    line.add_widget(WPushButton("Change its colour")).clicked.connect(tint)


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"]

SOLD = ["Apples", "Pears", "Plums"]


def build_charts(box):
    """Charts drawn from one item model: a bar chart of a fruit stall's sales, with a line of
    their total, and a pie of each month's share of the total (June's slice pulled out). A
    button sells some more: the model changes, and both charts repaint themselves."""
    box.add_widget(WText("<h2>Charts</h2>"))
    box.add_widget(WText("<p class=\"hint\">Both charts read the same model. Sell some fruit: "
                         "the model changes and the charts follow it, with no call to "
                         "update().</p>"))
    model = WStandardItemModel()
    sales = [[12, 7, 4], [15, 9, 6], [11, 12, 8], [18, 10, 9], [21, 14, 7], [17, 16, 11]]
    for month, row in zip(MONTHS, sales):
        model.append_row([WStandardItem(month)] + [WStandardItem(str(v)) for v in row] +
                         [WStandardItem(str(sum(row)))])
    for column, header in enumerate(["Month"] + SOLD + ["Total"]):
        model.set_header_data(column, header)

    bars = chart.WCartesianChart()
    bars.set_model(model)
    bars.x_series_column = 0
    bars.set_title("Fruit sold")
    for column in range(1, 4):
        bars.add_series(chart.WDataSeries(column, chart.SeriesType.Bar))
    total = bars.add_series(chart.WDataSeries(4, chart.SeriesType.Curve))
    total.set_marker(chart.MarkerType.Circle)
    bars.axis(chart.Axis.Y).set_title("crates")
    bars.legend_enabled = True
    bars.auto_layout_enabled = True
    bars.set_width(460)
    bars.set_height(260)
    bars.add_style_class("chart")
    box.add_widget(bars)

    pie = chart.WPieChart()
    pie.set_model(model)
    pie.set_title("Crates sold, by month")
    pie.set_labels_column(0)
    pie.set_data_column(4)
    pie.set_display_labels(chart.LabelOption.Outside | chart.LabelOption.TextLabel |
                           chart.LabelOption.TextPercentage)
    pie.set_explode(len(MONTHS) - 1, 0.1)
    pie.set_width(460)
    pie.set_height(260)
    pie.add_style_class("chart")
    box.add_widget(pie)

    state = {"sold": 0}

    def sell():
        # Another crate of each fruit in a month that turns with every click.
        row = state["sold"] % len(MONTHS)
        state["sold"] += 1
        values = [int(str(model.display_data(model.index(row, c)))) + 2 for c in range(1, 4)]
        for column, value in enumerate(values, start=1):
            model.set_data(model.index(row, column), str(value))
        model.set_data(model.index(row, 4), str(sum(values)))
        sold.text = f" Sold more in {MONTHS[row]}."

    box.add_widget(WBreak())
    box.add_widget(WPushButton("Sell some fruit")).clicked.connect(sell)
    sold = box.add_widget(WText(""))
