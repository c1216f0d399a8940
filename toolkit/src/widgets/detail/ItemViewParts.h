// The elements of an item view below its own: the header, the scrolling body, the canvas as
// tall as all the rows, and a widget per row of the window the page holds. They are widgets
// so that the renderer sends a row that enters or leaves the window, or a row that changed,
// as that one change.
#pragma once

#include <Wt/WAbstractItemView.h>
#include <Wt/WWebWidget.h>

#include <memory>
#include <vector>

namespace Wt::detail {

/// The header: a cell per column.
class ItemViewHeader : public WWebWidget {
 public:
  explicit ItemViewHeader(WAbstractItemView* view) : view_(view) {}
  /// Renders the header again.
  void refresh() { repaint(); }

 protected:
  void createDomElement(dom::DomElement& element) override;

 private:
  WAbstractItemView* view_;
};

/// One row of the window.
class ItemViewRow : public WWebWidget {
 public:
  ItemViewRow(WAbstractItemView* view, int row) : view_(view), row_(row) {}
  /// The view row it shows.
  int row() const { return row_; }
  /// Shows another view row; the content is the same item's, so nothing is repainted.
  void moveTo(int row) { row_ = row; }
  /// Renders the row again.
  void refresh() { repaint(); }

 protected:
  void createDomElement(dom::DomElement& element) override;

 private:
  WAbstractItemView* view_;
  int row_;
};

/// The canvas: as tall as all the rows, padded down to the window's first row.
class ItemViewCanvas : public WWebWidget {
 public:
  explicit ItemViewCanvas(WAbstractItemView* view) : view_(view) {}
  ~ItemViewCanvas() override;

  /// The rows of the window, in order, one per view row from first().
  std::vector<std::unique_ptr<ItemViewRow>> rows;
  /// The first view row of the window.
  int first() const { return first_; }

  /// Makes the window hold [first, first + count): rows whose view row remap gives (-1 for
  /// gone) stay, the others are made; the canvas is repainted when anything changed.
  template <class Remap>
  void reconcile(int first, int count, Remap remap);
  /// Renders the canvas again (its height).
  void refresh() { repaint(); }

  std::vector<WWidget*> children() const override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override { return static_cast<int>(rows.size()); }
  WWidget* domChild(int index) const override {
    return rows[static_cast<std::size_t>(index)].get();
  }

 private:
  WAbstractItemView* view_;
  int first_ = 0;
};

/// The body: the scrolling box around the canvas.
class ItemViewBody : public WWebWidget {
 public:
  explicit ItemViewBody(WAbstractItemView* view);
  ~ItemViewBody() override;
  ItemViewCanvas& canvas() { return *canvas_; }
  const ItemViewCanvas& canvas() const { return *canvas_; }
  /// Renders the body again (its height).
  void refresh() { repaint(); }

  std::vector<WWidget*> children() const override { return {canvas_.get()}; }

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override { return 1; }
  WWidget* domChild(int) const override { return canvas_.get(); }

 private:
  WAbstractItemView* view_;
  std::unique_ptr<ItemViewCanvas> canvas_;
};

template <class Remap>
void ItemViewCanvas::reconcile(int first, int count, Remap remap) {
  std::vector<std::unique_ptr<ItemViewRow>> kept;
  kept.reserve(static_cast<std::size_t>(count));
  bool changed = first != first_;
  // The rows still in the window keep their order (remap is increasing), so they are a run.
  std::vector<std::unique_ptr<ItemViewRow>> old = std::move(rows);
  rows.clear();
  for (auto& row : old) {
    const int to = remap(row->row());
    if (to >= first && to < first + count) {
      row->moveTo(to);
      kept.push_back(std::move(row));
    } else {
      widgetRemoved(row.get());
      row.reset();
      changed = true;
    }
  }
  std::size_t k = 0;
  for (int r = first; r < first + count; ++r) {
    if (k < kept.size() && kept[k]->row() == r) {
      rows.push_back(std::move(kept[k++]));
      continue;
    }
    rows.push_back(std::make_unique<ItemViewRow>(view_, r));
    widgetAdded(rows.back().get());
    changed = true;
  }
  // Rows the remap put out of order cannot be kept (a remap that is not increasing).
  for (; k < kept.size(); ++k) {
    if (kept[k]) widgetRemoved(kept[k].get());
    changed = true;
  }
  first_ = first;
  if (changed) repaint();
}

}  // namespace Wt::detail
