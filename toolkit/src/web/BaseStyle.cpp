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
    ".Wt-dialogcover{position:fixed;inset:0;background:rgba(0,0,0,.4)}";

}  // namespace

std::string_view baseStyle() noexcept { return kRules; }

}  // namespace Wt::web
