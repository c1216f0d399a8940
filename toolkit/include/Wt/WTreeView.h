// Wt::WTreeView: a model's tree, a row per node whose ancestors are all expanded.
#pragma once

#include <Wt/WAbstractItemView.h>

#include <set>
#include <vector>

namespace Wt {

/// A view of a model as a tree: the first column carries each node's expand toggle and is
/// indented by depth; the other columns show the node's other cells. A node's children are
/// read from the model only once it is expanded, and only the rows in and near the viewport
/// are on the page.
class WTreeView : public WAbstractItemView {
 public:
  /// Creates a tree view with no model.
  WTreeView();
  ~WTreeView() override;

  /// Expands or collapses the node of index.
  void setExpanded(const WModelIndex& index, bool expanded);
  /// Whether the node of index is expanded.
  bool isExpanded(const WModelIndex& index) const;
  /// Expands the node of index.
  void expand(const WModelIndex& index) { setExpanded(index, true); }
  /// Collapses the node of index.
  void collapse(const WModelIndex& index) { setExpanded(index, false); }
  /// Collapses every node.
  void collapseAll();
  /// Expands every node less than depth levels below the root.
  void expandToDepth(int depth);
  /// Sets whether the top-level nodes have an expand toggle (true by default).
  void setRootIsDecorated(bool show);
  /// Whether the top-level nodes have an expand toggle.
  bool rootIsDecorated() const { return rootIsDecorated_; }

  /// Signal emitted when a node was expanded.
  Signal<WModelIndex>& expanded() { return expanded_; }
  /// Signal emitted when a node was collapsed.
  Signal<WModelIndex>& collapsed() { return collapsed_; }

  void scrollTo(const WModelIndex& index, ScrollHint hint = ScrollHint::EnsureVisible) override;
  int viewRowCount() const override { return static_cast<int>(rows_.size()); }

 protected:
  WModelIndex viewRowIndex(int row) const override;
  int viewRowOf(const WModelIndex& index) const override;
  int viewRowDepth(int row) const override;
  bool viewRowToggle(int row, bool& expanded) const override;
  void toggleRow(int row) override;
  const char* viewClass() const override { return "Wt-treeview"; }
  void modelRowsInserted(const WModelIndex& parent, int first, int last) override;
  void modelRowsRemoved(const WModelIndex& parent, int first, int last) override;
  void modelLayoutChanged() override;
  void indexesInvalidated() override;

 private:
  struct Node {
    WModelIndex index;  // column 0
    int depth;
  };
  std::vector<Node> rows_;      // the nodes shown, in order
  std::set<WModelIndex> open_;  // the expanded nodes (column 0)
  bool rootIsDecorated_ = true;
  Signal<WModelIndex> expanded_, collapsed_;

  void appendVisible(const WModelIndex& parent, int depth, std::vector<Node>& out) const;
  int subtreeEnd(int row) const;
  bool shown(const WModelIndex& parent, int& row) const;
};

}  // namespace Wt
