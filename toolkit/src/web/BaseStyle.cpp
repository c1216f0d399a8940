// Rules that would otherwise be inline styles repeated on every element of their kind: an
// item view's window of rows is hundreds of cells, and each cell's five declarations made
// most of the bytes of a scroll's answer.
#include "web/BaseStyle.h"

namespace Wt::web {

namespace {

// Item views (WAbstractItemView): the view sets --wt-cols (the column widths) and --wt-rowh.
constexpr std::string_view kRules =
    ".Wt-iv-row{display:grid;grid-template-columns:var(--wt-cols);height:var(--wt-rowh);"
    "line-height:var(--wt-rowh)}"
    ".Wt-iv-cell{padding:0 6px;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}"
    ".Wt-iv-row.Wt-selected,.Wt-iv-cell.Wt-selected{background:#cfe0ff}"
    ".Wt-iv-toggle{display:inline-block;width:16px}"
    ".Wt-iv-icon{height:1em;vertical-align:middle;margin-right:4px}"
    // The cover beneath the modal dialog on top (the layer gives its z-index): it dims the
    // page and takes the pointer, so that a click beside the dialog lands on something.
    ".Wt-dialogcover{position:fixed;inset:0;background:rgba(0,0,0,.4)}"
    // A dialog's look, for a theme that gives it none (a program's own CSS theme): without
    // weight (:where), so that any theme's rules win.
    ":where(.Wt-dialog){background:#fff;border:1px solid #888;"
    "box-shadow:0 4px 16px rgba(0,0,0,.3)}"
    ":where(.Wt-dialog>.titlebar){padding:.4em .6em;background:#eef0f3;"
    "border-bottom:1px solid #ccc}"
    ":where(.Wt-dialog>.body){padding:.8em}"
    ":where(.Wt-dialog>.footer){padding:.4em .6em;text-align:right}"
    // The close icon at the end of the title bar (a theme whose bar is a flex row puts it
    // there its own way), and no focus ring on the window: it takes the focus as it opens,
    // so that keys reach it, and its buttons and fields are what show the focus.
    ":where(.Wt-dialog .closeicon){float:right;cursor:pointer;margin-left:1em;line-height:1}"
    ":where(.Wt-dialog:focus){outline:none}"
    // Likewise a calendar's and a progress bar's look, which its element no longer carries
    // inline (a calendar's were six declarations on each of its 42 days).
    ":where(.Wt-calendar){background:#fff;border:1px solid #bbb;padding:4px}"
    ":where(.Wt-cal-weekday){text-align:right;padding:2px 5px;font-weight:600}"
    ":where(.Wt-cal-day){text-align:right;padding:2px 5px;cursor:pointer}"
    ":where(.Wt-cal-other){color:#888}"
    ":where(.Wt-cal-today){font-weight:700}"
    ":where(.Wt-cal-selected){background:#cfe0ff}"
    ":where(.Wt-cal-disabled){color:#ccc;cursor:default}"
    ":where(.Wt-progressbar){border:1px solid #888;border-radius:3px}"
    ":where(.Wt-pgb-bar){background-color:#4a90d9}"
    ":where(.Wt-itemview){border:1px solid #ccc}"
    ":where(.Wt-iv-header){background:#f3f3f3;border-bottom:1px solid #ccc;font-weight:600}"
    ":where(.Wt-popup){background:#fff;border:1px solid #bbb;"
    "box-shadow:0 2px 8px rgba(0,0,0,.25)}";

}  // namespace

std::string_view baseStyle() noexcept { return kRules; }

}  // namespace Wt::web
