#pragma once

#include <Wt/WAbstractProxyModel.h>
#include <Wt/WString.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <unordered_map>
#include <vector>

namespace Wt {

/// A proxy that shows the rows of its source that pass a filter, in sorted order.
///
/// A row passes when no filter is set, or when the text of its cell in the filter key column,
/// read under the filter role, matches the filter's regular expression in full. Sorting is
/// stable: rows whose keys compare equal keep their source order. Rows removed from the source
/// always disappear; with dynamic sort and filter on, inserted and changed rows are filtered
/// and placed as they arrive, otherwise they wait for invalidate().
class WSortFilterProxyModel : public WAbstractProxyModel {
 public:
  /// Creates a proxy without a source.
  WSortFilterProxyModel();
  /// Destroys the proxy.
  ~WSortFilterProxyModel() override;

  void setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel) override;

  /// Sets the source column whose cells the filter reads (0 by default); filters again.
  void setFilterKeyColumn(int column);
  /// Returns the filter key column.
  int filterKeyColumn() const { return filterKeyColumn_; }
  /// Sets the filter as a regular expression over the UTF-8 bytes of the text (null: no
  /// filter); filters again.
  void setFilterRegExp(std::unique_ptr<std::regex> regExp);
  /// Sets the filter as an ECMAScript pattern matched character by character (empty: no
  /// filter); filters again. A pattern that does not compile throws std::regex_error and
  /// leaves the filter as it was.
  void setFilterRegExp(const WString& pattern);
  /// Returns the byte-wise filter set by the first form (null otherwise).
  std::regex* filterRegExp() const { return regExp_.get(); }
  /// Returns the pattern of the filter set by the second form (empty otherwise).
  const WString& filterPattern() const { return pattern_; }
  /// Sets the role under which the filter reads cells (Display by default); filters again.
  void setFilterRole(ItemDataRole role);
  /// Returns the filter role.
  ItemDataRole filterRole() const { return filterRole_; }
  /// Sets the role under which sorting reads cells (Display by default); sorts again.
  void setSortRole(ItemDataRole role);
  /// Returns the sort role.
  ItemDataRole sortRole() const { return sortRole_; }
  /// Returns the column sorted by (-1 for the source order).
  int sortColumn() const { return sortColumn_; }
  /// Returns the sort order.
  SortOrder sortOrder() const { return sortOrder_; }
  /// Sets whether changes of the source are filtered and sorted as they come (off by default).
  void setDynamicSortFilter(bool enable);
  /// Whether changes of the source are filtered and sorted as they come.
  bool dynamicSortFilter() const { return dynamic_; }
  /// Filters and sorts every row again (a layout change).
  void invalidate();

  /// Sorts by a source column (-1: the source order), stably.
  void sort(int column, SortOrder order = SortOrder::Ascending) override;

  WModelIndex mapFromSource(const WModelIndex& sourceIndex) const override;
  WModelIndex mapToSource(const WModelIndex& proxyIndex) const override;
  int columnCount(const WModelIndex& parent = WModelIndex()) const override;
  int rowCount(const WModelIndex& parent = WModelIndex()) const override;
  WModelIndex parent(const WModelIndex& index) const override;
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
  bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;

  /// The longest text (in characters) the filter reads of a cell; the rest is not matched.
  static constexpr int MaxFilteredLength = 4096;

 protected:
  /// Whether a source row passes the filter.
  virtual bool filterAcceptRow(int sourceRow, const WModelIndex& sourceParent) const;
  /// Whether the source cell lhs sorts before rhs.
  virtual bool lessThan(const WModelIndex& lhs, const WModelIndex& rhs) const;

 private:
  struct Key {
    int row, column;
    std::uint64_t id;
    bool operator==(const Key& o) const { return row == o.row && column == o.column && id == o.id; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  // The rows shown under one source parent.
  struct Node {
    WModelIndex sourceParent;
    std::uint64_t id = 0;
    std::vector<int> proxyToSource;  // proxy row -> source row
    std::vector<int> sourceToProxy;  // source row -> proxy row, -1 when filtered out
  };
  struct SortKeys;

  Node* nodeFor(const WModelIndex& sourceParent) const;
  Node* nodeById(std::uint64_t id) const;
  Node* existingNode(const WModelIndex& sourceParent) const;
  void build(Node& node) const;
  void sortRows(Node& node, std::vector<int>& rows) const;
  bool rowLess(const Node& node, int a, int b) const;
  int insertPosition(const Node& node, int sourceRow) const;
  void renumber(Node& node, int fromProxyRow) const;
  void dropNodes();
  void dropDescendants(const WModelIndex& sourceParent);
  bool visibleParent(const Node& node, WModelIndex& proxyParent) const;
  void showRow(Node& node, int sourceRow);
  void hideRow(Node& node, int sourceRow);
  bool accepts(int sourceRow, const WModelIndex& sourceParent) const;
  void connectSource();

  void sourceRowsAboutToBeRemoved(const WModelIndex& parent, int first, int last);
  void sourceRowsRemoved(const WModelIndex& parent, int first, int last);
  void sourceRowsInserted(const WModelIndex& parent, int first, int last);
  void sourceDataChanged(const WModelIndex& topLeft, const WModelIndex& bottomRight);

  int filterKeyColumn_ = 0;
  std::unique_ptr<std::regex> regExp_;
  std::unique_ptr<std::wregex> charRegExp_;
  // The same pattern for the depth-first matcher, when it is safe (see filterAcceptRow()).
  std::unique_ptr<std::wregex> quickRegExp_;
  static constexpr std::size_t QuickMatchLength = 256;
  WString pattern_;
  ItemDataRole filterRole_ = ItemDataRole::Display;
  ItemDataRole sortRole_ = ItemDataRole::Display;
  int sortColumn_ = -1;
  SortOrder sortOrder_ = SortOrder::Ascending;
  bool dynamic_ = false;

  mutable std::unordered_map<Key, std::uint64_t, KeyHash> nodeIds_;
  mutable std::unordered_map<std::uint64_t, std::unique_ptr<Node>> nodes_;
  mutable std::uint64_t nextId_ = 1;
  // While a node is sorted: its source indexes and sort keys, read by the default lessThan().
  mutable const SortKeys* sorting_ = nullptr;
};

}  // namespace Wt
