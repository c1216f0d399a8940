// WSortFilterProxyModel. Sections: the mapping (nodes, one per source parent), filtering and
// sorting, the model interface, following the source's signals.
//
// A node lists the source rows shown under one source parent, in proxy order, and the way
// back. Proxy indexes carry the node's id, never a pointer: ids are not reused, so an index
// from before a reset or a removal finds no node (or a row out of range) and reads as invalid.
#include <Wt/WSortFilterProxyModel.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/detail/log.h"
#include "core/detail/utf8.h"
#include "models/detail/Limits.h"

namespace Wt {

namespace {

// The libstdc++ extension that runs the matcher breadth-first: its time grows with the text
// times the pattern and its stack with the pattern only, where the default depth-first matcher
// recurses once per character (a long cell and ".*x.*" would overflow the stack) and can take
// exponential time on nested repetition.
constexpr std::regex_constants::syntax_option_type matcherOptions() {
#ifdef __GLIBCXX__
  return std::regex_constants::ECMAScript | std::regex_constants::__polynomial;
#else
  // Other standard libraries get plain ECMAScript with their default matcher.
  return std::regex_constants::ECMAScript;
#endif
}

// Whether the depth-first matcher is safe for a pattern on short texts: at most two unbounded
// repetitions and no repeated group that itself repeats or alternates, so no backtracking
// blows up (the cost stays polynomial of low degree in the text's length).
bool simplePattern(const std::u32string& p) {
  // Example: "a.*b.*c" has two unbounded repetitions and passes. "a*b*c*" has three and fails.
  // "a(b|c)+d" fails: the '|' marks its group as busy, and the ')' that closes it is followed by
  // '+'.
  int unbounded = 0;
  std::vector<bool> groups;  // per open group: does it repeat or alternate inside?
  auto mark = [&] {
    if (!groups.empty()) groups.back() = true;
  };
  bool inClass = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    // An escaped character is skipped together with its backslash, so "\*" counts as no repetition
    // and "\(" opens no group.
    if (c == U'\\') {
      ++i;
      continue;
    }
    // Inside a bracket class nothing is special until ']'. Escapes are handled first, so "\]" does
    // not close the class.
    if (inClass) {
      inClass = c != U']';
      continue;
    }
    switch (c) {
      case U'[':
        inClass = true;
        break;
      case U'(':
        groups.push_back(false);
        break;
      case U')': {
        const bool busy = !groups.empty() && groups.back();
        if (!groups.empty()) groups.pop_back();
        const char32_t next = i + 1 < p.size() ? p[i + 1] : 0;
        if (busy && (next == U'*' || next == U'+' || next == U'?' || next == U'{')) return false;
        // A busy group that is not itself repeated marks the group around it, so busyness passes
        // outward through nesting.
        if (busy) mark();
        break;
      }
      case U'*':
      case U'+':
        ++unbounded;
        mark();
        break;
      case U'{': {
        const std::size_t close = p.find(U'}', i);
        // Counts an open-ended repeat as unbounded. Example: in "a{2,}" the '}' is at index 4 and
        // p[3] is ',', so the count goes up by one. "a{2,5}" still marks the group but is not
        // counted.
        if (close != std::u32string::npos && close > i && p[close - 1] == U',') ++unbounded;
        mark();
        break;
      }
      case U'?':
      case U'|':
        mark();
        break;
      default:
        break;
    }
  }
  return unbounded <= 2;
}

// Copies at most limit code points, one wchar_t for each.
std::wstring toWide(const std::u32string& s, std::size_t limit) {
  std::wstring w;
  const std::size_t n = std::min(s.size(), limit);
  w.reserve(n);
  for (std::size_t k = 0; k < n; ++k) w.push_back(static_cast<wchar_t>(s[k]));
  return w;
}

}  // namespace

// One sort key per source row, read once before a sort, so that comparing two rows costs no
// model calls and no conversions.
struct WSortFilterProxyModel::SortKeys {
  // The order of Kind does not drive the comparison: compare() handles each pair of kinds
  // explicitly.
  enum class Kind { Empty, Integer, Number, Text, Other };
  struct Value {
    Kind kind = Kind::Empty;
    long long integer = 0;
    double number = 0;
    std::string text;
    cpp17::any raw;
  };
  const Node* node = nullptr;
  std::vector<WModelIndex> indexes;  // by source row
  std::vector<Value> values;         // by source row

  // Integer types, bool included, become Integer. The any_cast reads then set long long and long
  // exactly, so large values do not depend on the numeric conversion. unsigned long and unsigned
  // long long are stored only as doubles. The string types become UTF-8 Text, and anything else is
  // kept unchanged for Impl::compare.
  static Value make(const cpp17::any& v) {
    Value k;
    if (!v.has_value()) return k;
    const std::type_info& t = v.type();
    if (t == typeid(int) || t == typeid(long) || t == typeid(long long) || t == typeid(short) ||
        t == typeid(unsigned) || t == typeid(unsigned short) || t == typeid(bool)) {
      k.kind = Kind::Integer;
      k.integer = static_cast<long long>(asNumber(v));
      if (auto p = cpp17::any_cast<long long>(&v)) k.integer = *p;
      if (auto p = cpp17::any_cast<long>(&v)) k.integer = *p;
      k.number = static_cast<double>(k.integer);
    } else if (t == typeid(double) || t == typeid(float) || t == typeid(unsigned long) ||
               t == typeid(unsigned long long)) {
      k.kind = Kind::Number;
      k.number = asNumber(v);
    } else if (t == typeid(WString) || t == typeid(std::string) || t == typeid(const char*)) {
      k.kind = Kind::Text;
      k.text = asString(v).toUTF8();
    } else {
      k.kind = Kind::Other;
      k.raw = v;
    }
    return k;
  }

  // Gives a three-way result. Empty comes before everything. Two Integers compare exactly. Mixed
  // numbers compare as doubles, so Integer 3 against Number 2.5 gives 3.0 against 2.5, which is 1.
  // Two Texts compare by UTF-8 bytes. Any other pair goes to Impl::compare on rebuilt values.
  static int compare(const Value& a, const Value& b) {
    auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.kind == Kind::Empty || b.kind == Kind::Empty)
      return a.kind == b.kind ? 0 : (a.kind == Kind::Empty ? -1 : 1);
    if (a.kind == Kind::Integer && b.kind == Kind::Integer) return order(a.integer, b.integer);
    const bool aNum = a.kind == Kind::Integer || a.kind == Kind::Number;
    const bool bNum = b.kind == Kind::Integer || b.kind == Kind::Number;
    if (aNum && bNum) {
      // A plain < against NaN is false both ways, so NaN would seem equal to every number and
      // break the strict weak order that stable_sort needs. NaNs are placed after all numbers and
      // equal to each other.
      if (std::isnan(a.number) || std::isnan(b.number))
        return std::isnan(a.number) == std::isnan(b.number) ? 0 : (std::isnan(a.number) ? 1 : -1);
      return order(a.number, b.number);
    }
    if (a.kind == Kind::Text && b.kind == Kind::Text)
      return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
    return Impl::compare(raw(a), raw(b));
  }

  // Rebuilds an any from the normalised value, so Impl::compare sees long long, double or
  // std::string for mixed pairs such as text against a number.
  static cpp17::any raw(const Value& v) {
    switch (v.kind) {
      case Kind::Empty:
        return cpp17::any();
      case Kind::Integer:
        return cpp17::any(v.integer);
      case Kind::Number:
        return cpp17::any(v.number);
      case Kind::Text:
        return cpp17::any(v.text);
      default:
        return v.raw;
    }
  }
};

// Mixes row, column and id in turn. Signed values are sign-extended first, so a negative row still
// hashes deterministically.
std::size_t WSortFilterProxyModel::KeyHash::operator()(const Key& k) const noexcept {
  std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(k.row));
  h ^= (h >> 2) + (h << 6) + static_cast<std::uint64_t>(static_cast<std::int64_t>(k.column)) +
       0x9e3779b9;
  h ^= (h >> 2) + (h << 6) + k.id + 0x9e3779b9;
  return static_cast<std::size_t>(h);
}

WSortFilterProxyModel::WSortFilterProxyModel() = default;
WSortFilterProxyModel::~WSortFilterProxyModel() = default;

// --- The mapping ---------------------------------------------------------------------------

WSortFilterProxyModel::Node* WSortFilterProxyModel::existingNode(
    const WModelIndex& sourceParent) const {
  // A node is keyed by its source parent's row, column and internal id. The invalid root index
  // gets a key the same way as any other parent.
  auto it =
      nodeIds_.find(Key{sourceParent.row(), sourceParent.column(), sourceParent.internalId()});
  return it == nodeIds_.end() ? nullptr : nodeById(it->second);
}

WSortFilterProxyModel::Node* WSortFilterProxyModel::nodeById(std::uint64_t id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

// Creates nodes lazily even though it is const. The new node takes the next id, which is never
// handed out again, and it is filled by build() before it is returned.
WSortFilterProxyModel::Node* WSortFilterProxyModel::nodeFor(const WModelIndex& sourceParent) const {
  if (Node* n = existingNode(sourceParent)) return n;
  auto node = std::make_unique<Node>();
  node->sourceParent = sourceParent;
  node->id = nextId_++;
  Node* raw = node.get();
  nodeIds_[Key{sourceParent.row(), sourceParent.column(), sourceParent.internalId()}] = raw->id;
  nodes_[raw->id] = std::move(node);
  build(*raw);
  return raw;
}

// Resets every source row to hidden (-1), collects the accepted rows in source order, sorts them,
// and then writes back each row's proxy position.
void WSortFilterProxyModel::build(Node& node) const {
  WAbstractItemModel* const source = this->source();
  int rows = source ? source->rowCount(node.sourceParent) : 0;
  // The mapping holds two entries per source row: a source claiming more rows than any model
  // may hold is read only that far, rather than exhausting memory.
  if (rows > detail::MaxModelRows) {
    detail::logWarning(
        "WSortFilterProxyModel: the source has more rows than a proxy maps; "
        "only the first " +
        std::to_string(detail::MaxModelRows) + " are shown");
    rows = static_cast<int>(detail::MaxModelRows);
  }
  // max(rows, 0) guards against a source that reports a negative row count.
  node.sourceToProxy.assign(static_cast<std::size_t>(std::max(rows, 0)), -1);
  std::vector<int> shown;
  shown.reserve(node.sourceToProxy.size());
  for (int r = 0; r < rows; ++r)
    if (accepts(r, node.sourceParent)) shown.push_back(r);
  sortRows(node, shown);
  node.proxyToSource = std::move(shown);
  renumber(node, 0);
}

// Only positions from fromProxyRow onward are rewritten: rows before an insertion or removal point
// keep their proxy rows. Example: erasing proxy row 2 shifts rows 3.. down by one, and
// renumber(node, 2) updates exactly those.
void WSortFilterProxyModel::renumber(Node& node, int fromProxyRow) const {
  for (std::size_t p = static_cast<std::size_t>(std::max(fromProxyRow, 0));
       p < node.proxyToSource.size(); ++p)
    node.sourceToProxy[static_cast<std::size_t>(node.proxyToSource[p])] = static_cast<int>(p);
}

// nextId_ is not reset, so indexes made before the drop find no node afterwards.
void WSortFilterProxyModel::dropNodes() {
  nodeIds_.clear();
  nodes_.clear();
}

// After rows are inserted or removed under sourceParent, nodes keyed by cells below it may carry
// the wrong row numbers. A node is dropped when looking its cell up again gives a different index,
// or when it lies under sourceParent. Root nodes and the node for sourceParent itself are kept.
// Layout signals are sent only when something is dropped.
void WSortFilterProxyModel::dropDescendants(const WModelIndex& sourceParent) {
  WAbstractItemModel* const source = this->source();
  std::vector<std::uint64_t> gone;
  for (const auto& [id, node] : nodes_) {
    const WModelIndex& sp = node->sourceParent;
    if (!sp.isValid() || sp == sourceParent) continue;
    // A node under the changed parent may now be keyed by a moved or removed cell.
    const bool stale = !source || source->index(sp.row(), sp.column(), source->parent(sp)) != sp;
    if (stale || WModelIndex::isAncestor(sp, sourceParent)) gone.push_back(id);
  }
  if (gone.empty()) return;
  layoutAboutToBeChanged().emit();
  for (std::uint64_t id : gone) {
    const WModelIndex& sp = nodes_[id]->sourceParent;
    // The key is built from the node's sourceParent, so it is erased before the node that owns sp
    // is destroyed.
    nodeIds_.erase(Key{sp.row(), sp.column(), sp.internalId()});
    nodes_.erase(id);
  }
  layoutChanged().emit();
}

// --- Filtering and sorting -----------------------------------------------------------------

bool WSortFilterProxyModel::accepts(int sourceRow, const WModelIndex& sourceParent) const {
  // The single gate through which build, inserted rows and changed data all consult the filter, so
  // a subclass's filterAcceptRow is honoured everywhere.
  return filterAcceptRow(sourceRow, sourceParent);
}

// With no filter every row is accepted, and with a filter but no source every row is rejected. The
// text comes from the filterKeyColumn_ cell in filterRole_, and regex_match needs the whole text
// to match, not a part of it.
bool WSortFilterProxyModel::filterAcceptRow(int sourceRow, const WModelIndex& sourceParent) const {
  if (!regExp_ && !charRegExp_) return true;
  const WAbstractItemModel* s = source();
  if (!s) return false;
  const cpp17::any d = s->index(sourceRow, filterKeyColumn_, sourceParent).data(filterRole_);
  const WString* text = cpp17::any_cast<WString>(&d);
  const std::string utf8 = text ? text->toUTF8() : asString(d).toUTF8();
  if (charRegExp_) {
    // Reused between rows: a filter pass allocates once, not once per row.
    thread_local std::wstring wide;
    // Decodes at most MaxFilteredLength characters into the reused buffer.
    detail::decodeUtf8(utf8, MaxFilteredLength, wide);
    // The depth-first matcher is several times faster; it recurses once per character and
    // backtracks, so it only gets short texts and simple patterns.
    if (quickRegExp_ && wide.size() <= QuickMatchLength)
      return std::regex_match(wide, *quickRegExp_);
    return std::regex_match(wide, *charRegExp_);
  }
  // The byte-regex path caps the text at four bytes per allowed character, the longest UTF-8
  // sequence.
  if (utf8.size() > static_cast<std::size_t>(MaxFilteredLength) * 4)
    return std::regex_match(utf8.begin(), utf8.begin() + MaxFilteredLength * 4, *regExp_);
  return std::regex_match(utf8, *regExp_);
}

// During a sort, sorting_ points at the cached keys. They are used only when both indexes are
// exactly the cached ones for their rows, and any other pair reads its data afresh through
// sortRole_.
bool WSortFilterProxyModel::lessThan(const WModelIndex& lhs, const WModelIndex& rhs) const {
  if (const SortKeys* k = sorting_) {
    const auto a = static_cast<std::size_t>(lhs.row()), b = static_cast<std::size_t>(rhs.row());
    if (lhs.row() >= 0 && rhs.row() >= 0 && a < k->indexes.size() && b < k->indexes.size() &&
        k->indexes[a] == lhs && k->indexes[b] == rhs)
      return SortKeys::compare(k->values[a], k->values[b]) < 0;
  }
  return Impl::compare(lhs.data(sortRole_), rhs.data(sortRole_)) < 0;
}

// Gives a strict order on source rows that applies sortOrder_ and breaks ties by source row
// number. Example: rows 2 and 5 with equal keys give neither less nor greater, so 2 comes first.
// It dereferences source, so callers check it first.
bool WSortFilterProxyModel::rowLess(const Node& node, int a, int b) const {
  WAbstractItemModel* const source = this->source();
  const WModelIndex ia = source->index(a, sortColumn_, node.sourceParent);
  const WModelIndex ib = source->index(b, sortColumn_, node.sourceParent);
  const bool less = sortOrder_ == SortOrder::Ascending ? lessThan(ia, ib) : lessThan(ib, ia);
  if (less) return true;
  // Checked only when a is not less, so ties cost a second lessThan call.
  const bool greater = sortOrder_ == SortOrder::Ascending ? lessThan(ib, ia) : lessThan(ia, ib);
  // Equal keys keep their source order.
  return !greater && a < b;
}

// Sorting is skipped when there is no valid sort column or there are fewer than two rows; build
// then leaves the rows in source order. Keys are sized by source row but filled only for the rows
// shown.
void WSortFilterProxyModel::sortRows(Node& node, std::vector<int>& rows) const {
  WAbstractItemModel* const source = this->source();
  if (!source || sortColumn_ < 0 || sortColumn_ >= source->columnCount(node.sourceParent) ||
      rows.size() < 2)
    return;
  SortKeys keys;
  keys.node = &node;
  const std::size_t n = node.sourceToProxy.size();
  keys.indexes.resize(n);
  keys.values.resize(n);
  for (int r : rows) {
    keys.indexes[r] = source->index(r, sortColumn_, node.sourceParent);
    keys.values[r] = SortKeys::make(keys.indexes[r].data(sortRole_));
  }
  const bool ascending = sortOrder_ == SortOrder::Ascending;
  // Without a subclass, lessThan() is the key comparison: sort the keys themselves, as plain
  // numbers or strings when every key is one.
  if (typeid(*this) == typeid(WSortFilterProxyModel)) {
    bool allIntegers = true, allText = true;
    for (int r : rows) {
      allIntegers = allIntegers && keys.values[r].kind == SortKeys::Kind::Integer;
      allText = allText && keys.values[r].kind == SortKeys::Kind::Text;
    }
    // Pairs each key with its row. stable_sort keeps the ascending source order for equal keys in
    // both directions, because descending order swaps the operands instead of reversing the
    // result.
    auto sortBy = [&](auto keyOf) {
      using K = decltype(keyOf(0));
      std::vector<std::pair<K, int>> v;
      v.reserve(rows.size());
      for (int r : rows) v.emplace_back(keyOf(r), r);
      std::stable_sort(v.begin(), v.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
      });
      for (std::size_t k = 0; k < v.size(); ++k) rows[k] = v[k].second;
    };
    if (allIntegers) {
      sortBy([&](int r) { return keys.values[r].integer; });
    } else if (allText) {
      // The views point into keys.values, which outlives the sort inside this function.
      sortBy([&](int r) { return std::string_view(keys.values[r].text); });
    } else {
      // Mixed kinds fall back to the three-way compare on the cached keys.
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = SortKeys::compare(keys.values[a], keys.values[b]);
        return ascending ? c < 0 : c > 0;
      });
    }
    return;
  }
  // The guard clears sorting_ on every way out, exceptions from lessThan included, so no later
  // lessThan reads a destroyed SortKeys.
  sorting_ = &keys;
  struct Reset {
    const SortKeys*& p;
    ~Reset() { p = nullptr; }
  } reset{sorting_};
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return ascending ? lessThan(keys.indexes[a], keys.indexes[b])
                     : lessThan(keys.indexes[b], keys.indexes[a]);
  });
}

// Finds where a newly shown row belongs. Unsorted rows are in source order, so a binary search on
// row numbers works: shown rows [1,4,7] take row 5 at position 2. Sorted rows use partition_point
// with rowLess, which needs proxyToSource to be ordered by rowLess already.
int WSortFilterProxyModel::insertPosition(const Node& node, int sourceRow) const {
  const auto& rows = node.proxyToSource;
  WAbstractItemModel* const source = this->source();
  if (!source || sortColumn_ < 0 || sortColumn_ >= source->columnCount(node.sourceParent))
    return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), sourceRow) - rows.begin());
  return static_cast<int>(
      std::partition_point(rows.begin(), rows.end(),
                           [&](int shown) { return rowLess(node, shown, sourceRow); }) -
      rows.begin());
}

// Also hands back the proxy parent for the signals. The root always counts as visible.
bool WSortFilterProxyModel::visibleParent(const Node& node, WModelIndex& proxyParent) const {
  proxyParent = mapFromSource(node.sourceParent);
  // Rows under a parent the proxy does not show change unseen: no signal names them.
  return !node.sourceParent.isValid() || proxyParent.isValid();
}

// The mapping is updated even under an unseen parent, so it stays correct. Only the signals are
// skipped.
void WSortFilterProxyModel::showRow(Node& node, int sourceRow) {
  WModelIndex proxyParent;
  const bool shown = visibleParent(node, proxyParent);
  const int p = insertPosition(node, sourceRow);
  if (shown) beginInsertRows(proxyParent, p, p);
  node.proxyToSource.insert(node.proxyToSource.begin() + p, sourceRow);
  renumber(node, p);
  if (shown) endInsertRows();
}

// Does nothing for a row that is already hidden.
void WSortFilterProxyModel::hideRow(Node& node, int sourceRow) {
  const int p = node.sourceToProxy[static_cast<std::size_t>(sourceRow)];
  if (p < 0) return;
  WModelIndex proxyParent;
  const bool shown = visibleParent(node, proxyParent);
  if (shown) beginRemoveRows(proxyParent, p, p);
  node.proxyToSource.erase(node.proxyToSource.begin() + p);
  node.sourceToProxy[static_cast<std::size_t>(sourceRow)] = -1;
  renumber(node, p);
  if (shown) endRemoveRows();
}

void WSortFilterProxyModel::setFilterKeyColumn(int column) {
  filterKeyColumn_ = column;
  invalidate();
}

// A byte regex replaces the wide patterns entirely; only one filter kind is active at a time.
void WSortFilterProxyModel::setFilterRegExp(std::unique_ptr<std::regex> regExp) {
  regExp_ = std::move(regExp);
  charRegExp_.reset();
  quickRegExp_.reset();
  pattern_ = WString();
  invalidate();
}

// Both regexes are compiled before any member changes, so a std::regex_error from a bad pattern
// leaves the previous filter in place. An empty pattern leaves both null, and every row is then
// accepted.
void WSortFilterProxyModel::setFilterRegExp(const WString& pattern) {
  std::unique_ptr<std::wregex> compiled, quick;
  if (!pattern.empty()) {
    const std::u32string p = pattern.toUTF32();
    compiled = std::make_unique<std::wregex>(toWide(p, p.size()), matcherOptions());
    if (simplePattern(p))
      quick = std::make_unique<std::wregex>(toWide(p, p.size()), std::regex_constants::ECMAScript);
  }
  charRegExp_ = std::move(compiled);
  quickRegExp_ = std::move(quick);
  regExp_.reset();
  pattern_ = pattern;
  invalidate();
}

void WSortFilterProxyModel::setFilterRole(ItemDataRole role) {
  filterRole_ = role;
  invalidate();
}

// Without a sort column the role changes nothing that is shown, so nothing is rebuilt.
void WSortFilterProxyModel::setSortRole(ItemDataRole role) {
  sortRole_ = role;
  if (sortColumn_ >= 0) invalidate();
}

void WSortFilterProxyModel::setDynamicSortFilter(bool enable) {
  if (dynamic_ == enable) return;
  // While dynamic_ is off, inserted rows stay hidden and data changes move nothing; they are
  // reconciled only on the next invalidate().
  dynamic_ = enable;
  // Catch up with what changed while the proxy was not following.
  if (enable) invalidate();
}

// Rebuilds every existing node in place between the layout signals. Nodes that were never asked
// for are built later, on demand.
void WSortFilterProxyModel::invalidate() {
  if (!source()) return;
  layoutAboutToBeChanged().emit();
  // Nodes keep their ids, so indexes of parents that are still shown stay valid.
  for (auto& [id, node] : nodes_) build(*node);
  layoutChanged().emit();
}

// Any negative column is stored as -1, which means unsorted: build keeps source order.
void WSortFilterProxyModel::sort(int column, SortOrder order) {
  sortColumn_ = column < 0 ? -1 : column;
  sortOrder_ = order;
  invalidate();
}

// --- The model interface -------------------------------------------------------------------

WModelIndex WSortFilterProxyModel::mapFromSource(const WModelIndex& sourceIndex) const {
  // A source cell maps only if every ancestor is shown, so the recursion climbs to the root,
  // creating nodes on the way. Example: cell (3,0) under parent P needs P to map; then the node
  // for P reads sourceToProxy[3], and -1 means the row is filtered out.
  WAbstractItemModel* const source = this->source();
  if (!source || !sourceIndex.isValid() || sourceIndex.model() != source) return WModelIndex();
  const WModelIndex sp = source->parent(sourceIndex);
  if (sp.isValid() && !mapFromSource(sp).isValid()) return WModelIndex();
  const Node* node = nodeFor(sp);
  const int r = sourceIndex.row();
  if (r < 0 || static_cast<std::size_t>(r) >= node->sourceToProxy.size()) return WModelIndex();
  const int p = node->sourceToProxy[static_cast<std::size_t>(r)];
  return p < 0 ? WModelIndex() : createIndex(p, sourceIndex.column(), node->id);
}

WModelIndex WSortFilterProxyModel::mapToSource(const WModelIndex& proxyIndex) const {
  WAbstractItemModel* const source = this->source();
  if (!source || !proxyIndex.isValid() || proxyIndex.model() != this) return WModelIndex();
  // The internal id selects the node. A stale id finds none, and a row past the node's end is
  // rejected.
  const Node* node = nodeById(proxyIndex.internalId());
  const int p = proxyIndex.row();
  if (!node || p < 0 || static_cast<std::size_t>(p) >= node->proxyToSource.size())
    return WModelIndex();
  return source->index(node->proxyToSource[static_cast<std::size_t>(p)], proxyIndex.column(),
                       node->sourceParent);
}

int WSortFilterProxyModel::columnCount(const WModelIndex& parent) const {
  WAbstractItemModel* const source = this->source();
  const WModelIndex sp = mapToSource(parent);
  return source && sp.isValid() == parent.isValid() ? source->columnCount(sp) : 0;
}

// Asking for a count builds that parent's node if it does not exist yet.
int WSortFilterProxyModel::rowCount(const WModelIndex& parent) const {
  const WModelIndex sp = mapToSource(parent);
  if (!source() || sp.isValid() != parent.isValid()) return 0;
  return static_cast<int>(nodeFor(sp)->proxyToSource.size());
}

WModelIndex WSortFilterProxyModel::parent(const WModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return WModelIndex();
  const Node* node = nodeById(index.internalId());
  // The root node has an invalid source parent, so its rows get the invalid index as their parent.
  return node && node->sourceParent.isValid() ? mapFromSource(node->sourceParent) : WModelIndex();
}

WModelIndex WSortFilterProxyModel::index(int row, int column, const WModelIndex& parent) const {
  WAbstractItemModel* const source = this->source();
  const WModelIndex sp = mapToSource(parent);
  if (!source || sp.isValid() != parent.isValid()) return WModelIndex();
  const Node* node = nodeFor(sp);
  // Rows are bounded by the filtered list, columns by the source, since columns are never
  // filtered.
  if (row < 0 || static_cast<std::size_t>(row) >= node->proxyToSource.size() || column < 0 ||
      column >= source->columnCount(sp))
    return WModelIndex();
  return createIndex(row, column, node->id);
}

bool WSortFilterProxyModel::insertRows(int row, int count, const WModelIndex& parent) {
  WAbstractItemModel* const source = this->source();
  const WModelIndex sp = mapToSource(parent);
  if (!source || sp.isValid() != parent.isValid() || count <= 0) return false;
  Node* node = nodeFor(sp);
  const int shown = static_cast<int>(node->proxyToSource.size());
  if (row < 0 || row > shown) return false;
  // Turns the proxy row into a source position: before the source row now shown there, or at the
  // source's end when appending. Example: proxyToSource [2,5,9], row 1, gives source row 5, and
  // row 3 gives rowCount.
  const int at =
      row < shown ? node->proxyToSource[static_cast<std::size_t>(row)] : source->rowCount(sp);
  // The source announces the insert, and sourceRowsInserted then shifts the node and, when
  // dynamic, shows the accepted rows.
  if (!source->insertRows(at, count, sp)) return false;
  // New rows show where they were asked for, whether or not the filter would take them.
  node = nodeFor(sp);
  // The node is looked up again because the source's signals may have dropped and rebuilt nodes.
  // New rows still hidden are then placed at row + k.
  for (int k = 0; k < count; ++k) {
    const int r = at + k;
    if (static_cast<std::size_t>(r) >= node->sourceToProxy.size() ||
        node->sourceToProxy[static_cast<std::size_t>(r)] >= 0)
      continue;
    // The clamp keeps the position inside the list when earlier new rows were placed elsewhere by
    // the filter path.
    const int p = std::min(row + k, static_cast<int>(node->proxyToSource.size()));
    beginInsertRows(parent, p, p);
    node->proxyToSource.insert(node->proxyToSource.begin() + p, r);
    renumber(*node, p);
    endInsertRows();
  }
  return true;
}

bool WSortFilterProxyModel::removeRows(int row, int count, const WModelIndex& parent) {
  WAbstractItemModel* const source = this->source();
  const WModelIndex sp = mapToSource(parent);
  if (!source || sp.isValid() != parent.isValid() || count <= 0 || row < 0) return false;
  const Node* node = nodeFor(sp);
  // Written as a subtraction so that row + count cannot overflow.
  if (count > static_cast<int>(node->proxyToSource.size()) - row) return false;
  std::vector<int> rows(node->proxyToSource.begin() + row,
                        node->proxyToSource.begin() + row + count);
  // Removed from the highest source row down, so that each removal leaves the rows still to go at
  // their numbers. The proxy's own rows leave through the source's removal signals.
  std::sort(rows.rbegin(), rows.rend());
  bool all = true;
  // Every row is attempted even after a failure; the result is false if any single removal failed.
  for (int r : rows) all = source->removeRows(r, 1, sp) && all;
  return all;
}

// --- Following the source ------------------------------------------------------------------

void WSortFilterProxyModel::setSourceModel(const std::shared_ptr<WAbstractItemModel>& source) {
  // The nodes are dropped inside the reset, before the source changes, so no node outlives the
  // model its indexes came from.
  beginResetModel();
  dropNodes();
  WAbstractProxyModel::setSourceModel(source);
  if (source) connectSource();
  endResetModel();
}

// Removals are handled before the source rows go, while the mapping still names them, and
// insertions after they exist.
void WSortFilterProxyModel::connectSource() {
  WAbstractItemModel& s = *sourceModel();
  addSourceConnection(s.rowsAboutToBeRemoved().connect(
      this, [this](const WModelIndex& p, int f, int l) { sourceRowsAboutToBeRemoved(p, f, l); }));
  addSourceConnection(s.rowsRemoved().connect(
      this, [this](const WModelIndex& p, int f, int l) { sourceRowsRemoved(p, f, l); }));
  addSourceConnection(s.rowsInserted().connect(
      this, [this](const WModelIndex& p, int f, int l) { sourceRowsInserted(p, f, l); }));
  addSourceConnection(s.dataChanged().connect(
      this, [this](const WModelIndex& a, const WModelIndex& b) { sourceDataChanged(a, b); }));
  // Column signals are forwarded with the parent mapped, and are dropped when a valid source
  // parent is hidden.
  auto columns = [this](Signal<WModelIndex, int, int>& from, Signal<WModelIndex, int, int>& to) {
    addSourceConnection(from.connect(this, [this, &to](const WModelIndex& p, int f, int l) {
      const WModelIndex mapped = mapFromSource(p);
      if (p.isValid() && !mapped.isValid()) return;
      to.emit(mapped, f, l);
    }));
  };
  columns(s.columnsAboutToBeInserted(), columnsAboutToBeInserted());
  columns(s.columnsInserted(), columnsInserted());
  columns(s.columnsAboutToBeRemoved(), columnsAboutToBeRemoved());
  columns(s.columnsRemoved(), columnsRemoved());
  // Vertical headers follow source rows, which the proxy reorders and filters, so any vertical
  // change is reported as every top-level proxy row.
  addSourceConnection(s.headerDataChanged().connect(this, [this](Orientation o, int f, int l) {
    if (o == Orientation::Horizontal)
      headerDataChanged().emit(o, f, l);
    else if (rowCount() > 0)
      headerDataChanged().emit(o, 0, rowCount() - 1);
  }));
  addSourceConnection(
      s.layoutAboutToBeChanged().connect(this, [this]() { layoutAboutToBeChanged().emit(); }));
  addSourceConnection(s.layoutChanged().connect(this, [this]() {
    // Source parents may have moved: every node is read again when next asked for.
    dropNodes();
    // The nodes are dropped between the two layout signals, so views read fresh mappings after
    // layoutChanged.
    layoutChanged().emit();
  }));
  addSourceConnection(s.modelReset().connect(this, [this]() {
    beginResetModel();
    dropNodes();
    endResetModel();
  }));
}

// Runs before the removal, while the source row numbers still hold. It collects the proxy rows of
// the doomed source rows and removes them in contiguous runs, last first. Example: proxy rows
// [1,2,5] are removed as [5] and then [1,2]. A parent with no node shows nothing, so there is
// nothing to remove.
void WSortFilterProxyModel::sourceRowsAboutToBeRemoved(const WModelIndex& parent, int first,
                                                       int last) {
  Node* node = existingNode(parent);
  if (!node) return;
  std::vector<int> shown;
  for (int r = std::max(first, 0);
       r <= last && static_cast<std::size_t>(r) < node->sourceToProxy.size(); ++r)
    if (node->sourceToProxy[static_cast<std::size_t>(r)] >= 0)
      shown.push_back(node->sourceToProxy[static_cast<std::size_t>(r)]);
  if (shown.empty()) return;
  std::sort(shown.begin(), shown.end());
  WModelIndex proxyParent;
  const bool visible = visibleParent(*node, proxyParent);
  // Contiguous runs of proxy rows, last run first, so earlier rows keep their numbers.
  std::size_t end = shown.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && shown[begin - 1] == shown[begin] - 1) --begin;
    const int lo = shown[begin], hi = shown[end - 1];
    if (visible) beginRemoveRows(proxyParent, lo, hi);
    for (int p = lo; p <= hi; ++p)
      node->sourceToProxy[static_cast<std::size_t>(node->proxyToSource[p])] = -1;
    node->proxyToSource.erase(node->proxyToSource.begin() + lo,
                              node->proxyToSource.begin() + hi + 1);
    renumber(*node, lo);
    if (visible) endRemoveRows();
    end = begin;
  }
}

// Closes the gap left by the removal. Example: removing source rows 3..4 turns a shown source row
// 7 into 5. The proxy positions in sourceToProxy are unchanged, because the shown rows were
// already taken out beforehand.
void WSortFilterProxyModel::sourceRowsRemoved(const WModelIndex& parent, int first, int last) {
  if (Node* node = existingNode(parent)) {
    const int count = last - first + 1;
    auto& s2p = node->sourceToProxy;
    if (first >= 0 && count > 0 && static_cast<std::size_t>(last) < s2p.size())
      s2p.erase(s2p.begin() + first, s2p.begin() + last + 1);
    for (int& r : node->proxyToSource)
      if (r > last) r -= count;
  }
  dropDescendants(parent);
}

// Example: first = 2 and last = 4 give count 3, so shown source rows 2 and above move up by three,
// and three hidden entries open at position 2.
void WSortFilterProxyModel::sourceRowsInserted(const WModelIndex& parent, int first, int last) {
  Node* node = existingNode(parent);
  const int count = last - first + 1;
  if (node &&
      (first < 0 || count <= 0 || static_cast<std::size_t>(first) > node->sourceToProxy.size())) {
    // The source announced something impossible; read the rows again.
    layoutAboutToBeChanged().emit();
    build(*node);
    layoutChanged().emit();
    node = nullptr;
  } else if (node) {
    // The node follows its source rows first, so that whatever reads the proxy from here on
    // (a view reading again on the layout change below) finds the rows where they are.
    for (int& r : node->proxyToSource)
      if (r >= first) r += count;
    // This keeps sourceToProxy the same length as the source's row count, which showRow and
    // accepts index by.
    auto& s2p = node->sourceToProxy;
    s2p.insert(s2p.begin() + first, static_cast<std::size_t>(count), -1);
  }
  dropDescendants(parent);
  // With dynamic_ off, or with no node yet, new rows wait for the next rebuild or for nodeFor.
  if (!node || !dynamic_) return;
  for (int r = first; r <= last; ++r)
    if (accepts(r, parent)) showRow(*node, r);
}

// Only rows of a node that already exists matter: a parent that was never asked for is built fresh
// from current data when it is read.
void WSortFilterProxyModel::sourceDataChanged(const WModelIndex& topLeft,
                                              const WModelIndex& bottomRight) {
  WAbstractItemModel* const source = this->source();
  if (!source || !topLeft.isValid() || !bottomRight.isValid()) return;
  const WModelIndex parent = source->parent(topLeft);
  Node* node = existingNode(parent);
  if (!node) return;
  const int first = std::max(topLeft.row(), 0);
  const int last = std::min(bottomRight.row(), static_cast<int>(node->sourceToProxy.size()) - 1);
  if (last < first) return;
  if (dynamic_) {
    const bool sortTouched = sortColumn_ >= topLeft.column() && sortColumn_ <= bottomRight.column();
    // More than 256 changed rows take a single rebuild instead of one hide and show per row.
    if (last - first + 1 > 256) {
      // Many rows at once: read them all again rather than move them one by one.
      layoutAboutToBeChanged().emit();
      build(*node);
      layoutChanged().emit();
      return;
    }
    for (int r = first; r <= last; ++r) {
      const bool shown = node->sourceToProxy[static_cast<std::size_t>(r)] >= 0;
      const bool ok = accepts(r, parent);
      if (shown && !ok) {
        hideRow(*node, r);
      } else if (!shown && ok) {
        // showRow places the row with insertPosition, so a newly accepted row lands in sorted
        // order.
        showRow(*node, r);
      } else if (shown && sortTouched && sortColumn_ >= 0) {
        const int p = node->sourceToProxy[static_cast<std::size_t>(r)];
        const auto& rows = node->proxyToSource;
        // A row whose sort key changed stays put if it still sorts after its left neighbour and
        // before its right one. Otherwise it is hidden and shown again, which moves it with insert
        // and remove signals.
        const bool inOrder =
            (p == 0 || rowLess(*node, rows[p - 1], r)) &&
            (static_cast<std::size_t>(p) + 1 == rows.size() || rowLess(*node, r, rows[p + 1]));
        if (!inOrder) {
          hideRow(*node, r);
          showRow(*node, r);
        }
      }
    }
  }
  // dataChanged is emitted after any moves, using the rows' final proxy positions grouped into
  // contiguous runs. Example: proxy rows [3,4,7] give ranges 3..4 and 7..7.
  std::vector<int> shown;
  for (int r = first; r <= last; ++r)
    if (node->sourceToProxy[static_cast<std::size_t>(r)] >= 0)
      shown.push_back(node->sourceToProxy[static_cast<std::size_t>(r)]);
  std::sort(shown.begin(), shown.end());
  WModelIndex proxyParent;
  // A parent the proxy does not show has no views on its rows, so no data signal is sent.
  if (!visibleParent(*node, proxyParent)) return;
  for (std::size_t b = 0; b < shown.size();) {
    std::size_t e = b + 1;
    while (e < shown.size() && shown[e] == shown[e - 1] + 1) ++e;
    dataChanged().emit(index(shown[b], topLeft.column(), proxyParent),
                       index(shown[e - 1], bottomRight.column(), proxyParent));
    b = e;
  }
}

}  // namespace Wt
