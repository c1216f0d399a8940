"""Every member that takes an object over from Python, given what it must refuse: the refusal
raises, and the object stays Python's, a handle that reads and can still be handed over
elsewhere. (A refusal after Python had let go left a handle of nothing: nanobind's
"relinquished instance" warning and a TypeError on every use.)"""
import warnings

import pytest

from korvel import (LayoutPosition, LeafletMapCoordinate, WBorderLayout, WContainerWidget,
                    WFitLayout, WGridLayout, WImage, WLayout, WLeafletMap,
                    WLeafletMapLeafletMarker, WLeafletMapMarker, WLeafletMapPopup,
                    WLeafletMapTooltip, WLeafletMapWidgetMarker, WMenu, WMenuItem,
                    WNavigationBar, WPanel, WPopupMenu, WRectArea, WSplitButton, WStackedWidget,
                    WStandardItem, WStandardItemModel, WTabWidget, WTable, WTemplate, WText,
                    WToolBar, WVBoxLayout, WVideo)

HERE = LeafletMapCoordinate(51.5, -0.12)
CASES = []


def refused(error):
    """Adds the function to the table: it returns the object and the call that must refuse it."""
    def register(make):
        CASES.append(pytest.param(make, error, id=make.__name__))
        return make
    return register


def inside(outer, inner):
    """outer, which Python owns, holding inner; returns inner's handle."""
    return outer.add_widget(inner)


def on_a_map_inside(outer):
    """A map held by outer (which Python owns)."""
    return inside(outer, WLeafletMap())


# --- containers, and the containers that are parts of other widgets ---------------------------

@refused(RuntimeError)
def container_add_widget_itself():
    c = WContainerWidget()
    return c, lambda: c.add_widget(c)


@refused(RuntimeError)
def container_add_widget_its_ancestor():
    outer = WContainerWidget()
    inner = inside(outer, WContainerWidget())
    return outer, lambda: inner.add_widget(outer)


@refused(RuntimeError)
def container_add_widgets_its_ancestor():
    outer = WContainerWidget()
    inner = inside(outer, WContainerWidget())
    return outer, lambda: inner.add_widgets([outer])


@refused(RuntimeError)
def stacked_widget_add_widget_itself():
    stack = WStackedWidget()
    return stack, lambda: stack.add_widget(stack)


@refused(RuntimeError)
def table_cell_add_widget_its_table():
    table = WTable()
    return table, lambda: table.element_at(0, 0).add_widget(table)


@refused(RuntimeError)
def set_layout_holding_the_container():
    c, layout = WContainerWidget(), WGridLayout()
    layout.add_widget(c, 0, 0)
    return layout, lambda: c.set_layout(layout)


@refused(RuntimeError)
def set_layout_holding_an_ancestor():
    outer, layout = WContainerWidget(), WGridLayout()
    inner = inside(outer, WContainerWidget())
    layout.add_widget(outer, 0, 0)
    return layout, lambda: inner.set_layout(layout)


# --- layouts ---------------------------------------------------------------------------------

@refused(RuntimeError)
def box_layout_add_widget_of_the_containers_ancestor():
    outer, layout = WContainerWidget(), WVBoxLayout()
    inside(outer, WContainerWidget()).set_layout(layout)
    return outer, lambda: layout.add_widget(outer)


@refused(ValueError)
def box_layout_add_widget_with_a_negative_stretch():
    text = WText("a")
    return text, lambda: WVBoxLayout().add_widget(text, -1)


@refused(RuntimeError)
def box_layout_add_widgets_of_the_containers_ancestor():
    outer, layout = WContainerWidget(), WVBoxLayout()
    inside(outer, WContainerWidget()).set_layout(layout)
    return outer, lambda: layout.add_widgets([outer])


@refused(RuntimeError)
def grid_layout_add_widget_to_a_taken_cell():
    layout, text = WGridLayout(), WText("b")
    layout.add_widget(WText("a"), 0, 0)
    return text, lambda: layout.add_widget(text, 0, 0)


@refused(IndexError)
def grid_layout_add_widget_past_the_last_row():
    text = WText("a")
    return text, lambda: WGridLayout().add_widget(text, 1000, 0)


@refused(RuntimeError)
def border_layout_add_widget_to_a_taken_region():
    layout, text = WBorderLayout(), WText("b")
    layout.add_widget(WText("a"), LayoutPosition.North)
    return text, lambda: layout.add_widget(text, LayoutPosition.North)


@refused(RuntimeError)
def fit_layout_add_widget_a_second_time():
    layout, text = WFitLayout(), WText("b")
    layout.add_widget(WText("a"))
    return text, lambda: layout.add_widget(text)


# --- widgets that hold children of their own ---------------------------------------------------

@refused(RuntimeError)
def template_bind_widget_itself():
    t = WTemplate("${x}")
    return t, lambda: t.bind_widget("x", t)


@refused(RuntimeError)
def template_bind_widget_its_ancestor():
    outer = WContainerWidget()
    t = inside(outer, WTemplate("${x}"))
    return outer, lambda: t.bind_widget("x", outer)


@refused(RuntimeError)
def tab_widget_add_tab_itself():
    tabs = WTabWidget()
    return tabs, lambda: tabs.add_tab(tabs, "t")


@refused(RuntimeError)
def tab_widget_add_tab_its_ancestor():
    outer = WContainerWidget()
    tabs = inside(outer, WTabWidget())
    return outer, lambda: tabs.add_tab(outer, "t")


@refused(RuntimeError)
def menu_add_item_that_holds_the_menu():
    item = WMenuItem("a")
    menu = inside(item, WMenu())
    return item, lambda: menu.add_item(item)


@refused(RuntimeError)
def menu_add_items_that_hold_the_menu():
    item = WMenuItem("a")
    menu = inside(item, WMenu())
    return item, lambda: menu.add_items([item])


@refused(RuntimeError)
def panel_set_central_widget_itself():
    panel = WPanel()
    return panel, lambda: panel.set_central_widget(panel)


@refused(RuntimeError)
def panel_set_central_widget_its_ancestor():
    outer = WContainerWidget()
    panel = inside(outer, WPanel())
    return outer, lambda: panel.set_central_widget(outer)


@refused(RuntimeError)
def media_set_alternative_content_itself():
    video = WVideo()
    return video, lambda: video.set_alternative_content(video)


@refused(RuntimeError)
def media_set_alternative_content_its_ancestor():
    outer = WContainerWidget()
    video = inside(outer, WVideo())
    return outer, lambda: video.set_alternative_content(outer)


@refused(RuntimeError)
def tool_bar_add_widget_itself():
    bar = WToolBar()
    return bar, lambda: bar.add_widget(bar)


@refused(RuntimeError)
def tool_bar_add_widget_its_ancestor():
    outer = WContainerWidget()
    bar = inside(outer, WToolBar())
    return outer, lambda: bar.add_widget(outer)


@refused(RuntimeError)
def navigation_bar_add_widget_itself():
    bar = WNavigationBar()
    return bar, lambda: bar.add_widget(bar)


@refused(RuntimeError)
def navigation_bar_add_form_field_its_ancestor():
    outer = WContainerWidget()
    bar = inside(outer, WNavigationBar())
    return outer, lambda: bar.add_form_field(outer)


@refused(RuntimeError)
def navigation_bar_add_menu_that_holds_the_bar():
    menu = WMenu()
    bar = menu.add_item("a").add_widget(WNavigationBar())
    return menu, lambda: bar.add_menu(menu)


@refused(RuntimeError)
def split_button_set_menu_that_holds_the_button():
    menu = WPopupMenu()
    button = menu.add_item("a").add_widget(WSplitButton("s"))
    return menu, lambda: button.set_menu(menu)


@refused(IndexError)
def image_insert_area_past_the_end():
    area = WRectArea(0, 0, 1, 1)
    return area, lambda: WImage().insert_area(1, area)


# --- item models -------------------------------------------------------------------------------

@refused(RuntimeError)
def model_set_item_past_the_largest_model():
    item = WStandardItem("a")
    return item, lambda: WStandardItemModel().set_item(1 << 24, 0, item)


@refused(RuntimeError)
def model_append_row_wider_than_the_largest_model():
    item = WStandardItem("a")
    row = [item] + [WStandardItem() for _ in range(1 << 16)]
    return item, lambda: WStandardItemModel().append_row(row)


@refused(RuntimeError)
def item_append_row_itself():
    item = WStandardItem("a")
    return item, lambda: item.append_row([item])


@refused(RuntimeError)
def item_append_column_its_ancestor():
    item, child = WStandardItem("a"), WStandardItem("b")
    item.append_row([child])
    return item, lambda: item.child(0, 0).append_column([item])


# --- the map's items and their widgets ---------------------------------------------------------

@refused(RuntimeError)
def overlay_set_content_that_holds_the_map():
    outer, popup = WContainerWidget(), WLeafletMapPopup(HERE)
    on_a_map_inside(outer).add_popup(popup)
    return outer, lambda: popup.set_content(outer)


@refused(RuntimeError)
def map_add_marker_whose_widget_holds_the_map():
    outer = WContainerWidget()
    the_map = on_a_map_inside(outer)
    marker = WLeafletMapWidgetMarker(HERE, outer)
    return marker, lambda: the_map.add_marker(marker)


@refused(RuntimeError)
def map_add_popup_whose_content_holds_the_map():
    outer = WContainerWidget()
    the_map = on_a_map_inside(outer)
    popup = WLeafletMapPopup(HERE, outer)
    return popup, lambda: the_map.add_popup(popup)


@refused(RuntimeError)
def map_add_tooltip_whose_content_holds_the_map():
    outer = WContainerWidget()
    the_map = on_a_map_inside(outer)
    tooltip = WLeafletMapTooltip(HERE, outer)
    return tooltip, lambda: the_map.add_tooltip(tooltip)


@refused(RuntimeError)
def marker_add_popup_whose_content_holds_the_map():
    outer = WContainerWidget()
    marker = on_a_map_inside(outer).add_marker(WLeafletMapLeafletMarker(HERE))
    popup = WLeafletMapPopup(HERE, outer)
    return popup, lambda: marker.add_popup(popup)


@refused(RuntimeError)
def marker_add_tooltip_whose_content_holds_the_map():
    outer = WContainerWidget()
    marker = on_a_map_inside(outer).add_marker(WLeafletMapLeafletMarker(HERE))
    tooltip = WLeafletMapTooltip(HERE, outer)
    return tooltip, lambda: marker.add_tooltip(tooltip)


# --- the checks --------------------------------------------------------------------------------

def read(obj):
    """A property of the object, which only a live handle can read."""
    if isinstance(obj, WStandardItem):
        return obj.text
    if isinstance(obj, WLayout):
        return obj.row_count
    if isinstance(obj, (WLeafletMapMarker, WLeafletMapPopup, WLeafletMapTooltip)):
        return obj.position
    if isinstance(obj, WRectArea):
        return obj.hole
    return obj.id


def hand_over_elsewhere(obj):
    """Hands the object to a new owner that takes it, as only an object Python owns can go."""
    if isinstance(obj, WStandardItem):
        WStandardItemModel().append_row([obj])
    elif isinstance(obj, WLayout):
        WContainerWidget().set_layout(obj)
    elif isinstance(obj, WLeafletMapMarker):
        WLeafletMap().add_marker(obj)
    elif isinstance(obj, WLeafletMapPopup):
        WLeafletMap().add_popup(obj)
    elif isinstance(obj, WLeafletMapTooltip):
        WLeafletMap().add_tooltip(obj)
    elif isinstance(obj, WRectArea):
        WImage().add_area(obj)
    else:
        WContainerWidget().add_widget(obj)


@pytest.mark.parametrize("make, error", CASES)
def test_a_refused_hand_over_leaves_the_object_with_python(make, error):
    obj, hand_over = make()
    with warnings.catch_warnings():
        # nanobind warns on every use of a handle whose object Python let go of.
        warnings.simplefilter("error")
        with pytest.raises(error):
            hand_over()
        read(obj)
        hand_over_elsewhere(obj)

