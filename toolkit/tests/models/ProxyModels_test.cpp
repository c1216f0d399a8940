// The proxy models: identity and read-only mapping, filtering (full match, by character),
// stable sorting, following the source incrementally, and indexes that outlive the mapping.
#include <Wt/WIdentityProxyModel.h>
#include <Wt/WReadOnlyProxyModel.h>
#include <Wt/WSortFilterProxyModel.h>
#include <Wt/WStandardItemModel.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "models/ModelTestSupport.h"

using namespace Wt;
using modeltest::column;
using modeltest::Recorder;
using modeltest::row;
using modeltest::texts;

namespace {

// The table has four rows: a name in column 0 and an int in the Display role of column 1. The
// numbers 3, 1, 3, 2 tie pear with fig, which makes sort stability visible. café carries a
// non-ASCII character for the character-wise filter case.
std::shared_ptr<WStandardItemModel> fruitTable() {
  auto m = std::make_shared<WStandardItemModel>();
  for (auto [name, n] : {std::pair{"pear", 3}, {"apple", 1}, {"fig", 3}, {"café", 2}}) {
    auto items = row({name});
    items.push_back(std::make_unique<WStandardItem>());
    // The number is stored as an int, not as text. A filter on column 1 therefore sees its display
    // text, and a sort compares it numerically.
    items.back()->setData(cpp17::any(n), ItemDataRole::Display);
    m->appendRow(std::move(items));
  }
  return m;
}

// Without a source, each proxy behaves as an empty model and refuses every change. sort,
// invalidate and setFilterRegExp on the sourceless sort-filter proxy must not fail, and it stays
// empty.
TEST(ProxyModels, WithoutASourceEveryProxyIsEmpty) {
  WIdentityProxyModel identity;
  WReadOnlyProxyModel readOnly;
  WSortFilterProxyModel sortFilter;
  for (WAbstractProxyModel* p :
       std::initializer_list<WAbstractProxyModel*>{&identity, &readOnly, &sortFilter}) {
    EXPECT_EQ(0, p->rowCount());
    EXPECT_EQ(0, p->columnCount());
    EXPECT_FALSE(p->index(0, 0).isValid());
    EXPECT_FALSE(p->data(WModelIndex()).has_value());
    EXPECT_FALSE(p->mapToSource(WModelIndex()).isValid());
    EXPECT_FALSE(p->setData(WModelIndex(), cpp17::any(1)));
    EXPECT_FALSE(p->insertRows(0, 1));
    EXPECT_FALSE(p->headerData(0).has_value());
  }
  sortFilter.sort(0);
  sortFilter.invalidate();
  sortFilter.setFilterRegExp(WString("x"));
  EXPECT_EQ(0, sortFilter.rowCount());
}

// The identity proxy keeps the source's rows and tree unchanged: a child maps to the source cell
// at the same position, and mapFromSource undoes mapToSource. Source signals come through with the
// same ranges: kiwi, appended at source row 4, appears as 4..4. setData writes through to the
// source item.
TEST(ProxyModels, IdentityMapsCellForCellAndForwardsSignals) {
  auto source = fruitTable();
  source->item(0)->appendRow(row({"conference"}));
  WIdentityProxyModel proxy;
  proxy.setSourceModel(source);
  EXPECT_EQ("pear,apple,fig,café", texts(proxy));
  const WModelIndex child = proxy.index(0, 0, proxy.index(0, 0));
  EXPECT_EQ("conference", asString(child.data()).toUTF8());
  EXPECT_EQ(proxy.index(0, 0), child.parent());
  EXPECT_EQ(source->index(0, 0, source->index(0, 0)), proxy.mapToSource(child));
  EXPECT_EQ(child, proxy.mapFromSource(proxy.mapToSource(child)));
  Recorder rec(proxy);
  source->appendRow(row({"kiwi"}));
  EXPECT_EQ("rowsAboutToBeInserted(-1,4,4) rowsInserted(-1,4,4)", rec.joined());
  EXPECT_TRUE(proxy.setData(proxy.index(4, 0), cpp17::any(WString("lime"))));
  EXPECT_EQ("lime", source->item(4)->text().toUTF8());
  // An index of another model is no parent of this one's rows.
  EXPECT_EQ(0, proxy.rowCount(source->index(0, 0)));
  // Passing a source index as the parent yields no rows and no valid child.
  EXPECT_FALSE(proxy.index(0, 0, source->index(0, 0)).isValid());
}

// The proxy strips the Editable flag, even though the source item is editable, and keeps the other
// flags. Every change through the proxy is refused, and the source text stays "pear".
TEST(ProxyModels, ReadOnlyRefusesChanges) {
  auto source = fruitTable();
  source->item(0)->setEditable(true);
  WReadOnlyProxyModel proxy;
  proxy.setSourceModel(source);
  const WModelIndex i = proxy.index(0, 0);
  EXPECT_FALSE(proxy.flags(i).test(ItemFlag::Editable));
  EXPECT_TRUE(proxy.flags(i).test(ItemFlag::Selectable));
  EXPECT_FALSE(proxy.setData(i, cpp17::any(WString("x"))));
  EXPECT_FALSE(proxy.setHeaderData(0, cpp17::any(WString("x"))));
  EXPECT_FALSE(proxy.insertRows(0, 1));
  EXPECT_FALSE(proxy.removeRows(0, 1));
  EXPECT_EQ("pear", source->item(0)->text().toUTF8());
}

// Each row runs against a fresh table in which fig carries the tooltip "tip". The pattern must
// match the whole text, so "pe" shows nothing, and matching is case-sensitive. By default the
// filter reads column 0 in the Display role. On column 1, the ints' display text "3" selects pear
// and fig.
TEST(ProxyModels, Filter) {
  struct Row {
    const char* name;
    std::function<void(WSortFilterProxyModel&)> set;
    const char* shown;
  } rows[] = {
      {"no filter", [](auto&) {}, "pear,apple,fig,café"},
      {"full match only", [](auto& p) { p.setFilterRegExp(WString("pe")); }, ""},
      {"exact text", [](auto& p) { p.setFilterRegExp(WString("pear")); }, "pear"},
      {"substring with wildcards", [](auto& p) { p.setFilterRegExp(WString(".*p.*")); },
       "pear,apple"},
      {"case-sensitive", [](auto& p) { p.setFilterRegExp(WString("PEAR")); }, ""},
      {"a dot matches one character, not one byte",
       [](auto& p) { p.setFilterRegExp(WString("caf.")); }, "café"},
      {"empty pattern: no filter",
       [](auto& p) {
         // Setting an empty pattern after "pear" removes the filter and shows every row again.
         p.setFilterRegExp(WString("pear"));
         p.setFilterRegExp(WString());
       },
       "pear,apple,fig,café"},
      {"key column and display text of numbers",
       [](auto& p) {
         // The key column is set before the pattern, and the pattern is then applied to column 1.
         p.setFilterKeyColumn(1);
         p.setFilterRegExp(WString("3"));
       },
       "pear,fig"},
      {"filter role",
       [](auto& p) {
         // Only fig has a tooltip, so filtering on that role hides the other three.
         p.setFilterRole(ItemDataRole::ToolTip);
         p.setFilterRegExp(WString("tip"));
       },
       "fig"},
      {"byte-wise form", [](auto& p) { p.setFilterRegExp(std::make_unique<std::regex>("f.g")); },
       "fig"},
  };
  for (const auto& r : rows) {
    auto source = fruitTable();
    source->item(2)->setToolTip("tip");
    WSortFilterProxyModel p;
    p.setSourceModel(source);
    r.set(p);
    EXPECT_EQ(r.shown, texts(p)) << r.name;
  }
}

// An invalid pattern throws std::regex_error and leaves both the earlier filter and the pattern
// reported by filterPattern in place.
TEST(ProxyModels, BadPatternKeepsTheFilter) {
  WSortFilterProxyModel p;
  p.setSourceModel(fruitTable());
  p.setFilterRegExp(WString("fig"));
  EXPECT_THROW(p.setFilterRegExp(WString("(")), std::regex_error);
  EXPECT_EQ("fig", texts(p));
  EXPECT_EQ("fig", p.filterPattern().toUTF8());
}

// The cell holds 1048577 characters: 2^20 'a' followed by one 'x'. The test expects a result
// rather than a crash from deep recursion. The row is shown for ".*a.*". "(a+)+b" shows nothing,
// since the text holds no 'b'.
TEST(ProxyModels, FilterOnLongTextDoesNotExhaustTheStack) {
  auto source = column({});
  source->appendRow(row({""}));
  source->item(0)->setText(WString(std::string(1 << 20, 'a') + "x"));
  WSortFilterProxyModel p;
  p.setSourceModel(source);
  p.setFilterRegExp(WString(".*a.*"));
  EXPECT_EQ(1, p.rowCount()) << "the first characters are matched";
  p.setFilterRegExp(WString("(a+)+b"));
  EXPECT_EQ(0, p.rowCount());
}

// 200 'a' and no 'b', so none of the five patterns can match. Each must report zero rows rather
// than run on.
TEST(ProxyModels, BacktrackingPatternsOnShortTextsStayFast) {
  // Short cells take the faster depth-first matcher; patterns on which it would backtrack
  // without end must not get there.
  auto source = column({});
  source->appendRow(row({""}));
  source->item(0)->setText(WString(std::string(200, 'a')));
  WSortFilterProxyModel p;
  p.setSourceModel(source);
  for (const char* pattern : {"(a+)+b", "(a|aa)*b", "(a*)*b", ".*.*.*.*.*.*b", "(a?){50}a{50}b"}) {
    p.setFilterRegExp(WString(pattern));
    EXPECT_EQ(0, p.rowCount()) << pattern;
  }
  p.setFilterRegExp(WString(".*a.*"));
  EXPECT_EQ(1, p.rowCount());
}

// sortColumn is -1 until sort is called, which means source order. Sorting on the numbers 3, 1, 3,
// 2 gives apple, café, pear, fig: the tie keeps pear before fig. The descending sort keeps that
// tie order instead of reversing it. sort(-1) restores the source order.
TEST(ProxyModels, SortIsStableInBothOrders) {
  WSortFilterProxyModel p;
  p.setSourceModel(fruitTable());
  EXPECT_EQ(-1, p.sortColumn());
  p.sort(1);
  EXPECT_EQ("apple,café,pear,fig", texts(p));
  p.sort(1, SortOrder::Descending);
  EXPECT_EQ("pear,fig,café,apple", texts(p));
  p.sort(0);
  EXPECT_EQ("apple,café,fig,pear", texts(p));
  p.sort(-1);
  EXPECT_EQ("pear,apple,fig,café", texts(p));
}

// The filter hides names starting with 'f', so fig maps to an invalid index and every other row
// round-trips. held points at proxy row 2. After setSourceModel resets the proxy, held must read
// as invalid everywhere instead of reaching the new table's rows.
TEST(ProxyModels, MappingRoundTripsAndStaleIndexesAreInvalid) {
  auto source = fruitTable();
  WSortFilterProxyModel p;
  p.setSourceModel(source);
  p.sort(0);
  p.setFilterRegExp(WString("[^f].*"));
  for (int r = 0; r < source->rowCount(); ++r) {
    const WModelIndex s = source->index(r, 0);
    const WModelIndex m = p.mapFromSource(s);
    // The first byte is enough here, since no name starts with a multi-byte character.
    if (source->item(r)->text().toUTF8()[0] == 'f') {
      EXPECT_FALSE(m.isValid()) << r;
    } else {
      EXPECT_EQ(s, p.mapToSource(m)) << r;
    }
  }
  const WModelIndex held = p.index(2, 0);
  p.setSourceModel(fruitTable());
  EXPECT_FALSE(p.mapToSource(held).isValid()) << "an index from before a reset";
  EXPECT_FALSE(p.data(held).has_value());
  EXPECT_FALSE(p.parent(held).isValid());
}

// Each row starts with the proxy sorted by name and hiding 'f' names: apple, café, pear, which are
// source rows 1, 3 and 0. Removing source row 0 (pear) removes proxy row 2 even when the proxy is
// static, and removing hidden fig emits nothing. A static proxy only forwards a text change at the
// row's current place. A dynamic proxy moves the row by a removal, an insertion and then
// dataChanged at the new place. With zucchini, apple leaves row 0 and enters at row 2.
TEST(ProxyModels, FollowsTheSource) {
  struct Row {
    const char* name;
    bool dynamic;
    std::function<void(WStandardItemModel&)> act;
    const char* shown;
    const char* log;
  } rows[] = {
      {"removal is always shown", false, [](auto& s) { s.removeRows(0, 1); }, "apple,café",
       "rowsAboutToBeRemoved(-1,2,2) rowsRemoved(-1,2,2)"},
      {"removal of a hidden row changes nothing shown", false, [](auto& s) { s.removeRows(2, 1); },
       "apple,café,pear", ""},
      {"static: an insertion waits", false, [](auto& s) { s.appendRow(row({"banana"})); },
       "apple,café,pear", ""},
      {"dynamic: an insertion goes to its sorted place", true,
       [](auto& s) { s.insertRow(0, row({"banana"})); }, "apple,banana,café,pear",
       "rowsAboutToBeInserted(-1,1,1) rowsInserted(-1,1,1)"},
      {"dynamic: an insertion the filter rejects stays hidden", true,
       [](auto& s) { s.appendRow(row({"fennel"})); }, "apple,café,pear", ""},
      {"dynamic: a change that the filter rejects hides the row", true,
       [](auto& s) { s.item(1)->setText("fennel"); }, "café,pear",
       "rowsAboutToBeRemoved(-1,0,0) rowsRemoved(-1,0,0)"},
      {"dynamic: a change moves the row", true, [](auto& s) { s.item(1)->setText("zucchini"); },
       "café,pear,zucchini",
       "rowsAboutToBeRemoved(-1,0,0) rowsRemoved(-1,0,0) rowsAboutToBeInserted(-1,2,2) "
       "rowsInserted(-1,2,2) dataChanged(2,0,2,0)"},
      {"dynamic: a change the filter now takes shows the row", true,
       [](auto& s) { s.item(2)->setText("date"); }, "apple,café,date,pear",
       "rowsAboutToBeInserted(-1,2,2) rowsInserted(-1,2,2) dataChanged(2,0,2,0)"},
      {"static: a change is only passed on", false, [](auto& s) { s.item(1)->setText("zucchini"); },
       "zucchini,café,pear", "dataChanged(0,0,0,0)"},
      {"reset", false, [](auto& s) { s.clear(); }, "", "modelReset"},
  };
  for (const auto& r : rows) {
    auto source = fruitTable();
    WSortFilterProxyModel p;
    p.setSourceModel(source);
    // Dynamic mode is chosen before the filter and sort are applied, so each row's proxy starts
    // from the same view.
    p.setDynamicSortFilter(r.dynamic);
    p.setFilterRegExp(WString("[^f].*"));
    p.sort(0);
    EXPECT_EQ("apple,café,pear", texts(p)) << r.name;
    // The recorder connects after setup, so only the reaction to act is logged.
    Recorder rec(p);
    r.act(*source);
    EXPECT_EQ(r.shown, texts(p)) << r.name;
    EXPECT_EQ(r.log, rec.joined()) << r.name;
    // The mapping stays consistent both ways after every change.
    for (int pr = 0; pr < p.rowCount(); ++pr)
      EXPECT_EQ(p.index(pr, 0), p.mapFromSource(p.mapToSource(p.index(pr, 0)))) << r.name;
  }
}

// The filter applies at every level: a1 and b1 are top rows, and "a.*" keeps a1 and, under it,
// only a2. The proxy child's parent is the proxy top row, and the child maps to source (0,0) under
// (0,0). Inserting a0 at source row 0 moves a1 to source row 1. The proxy must still show a1's
// filtered children under it.
TEST(ProxyModels, TreesAreFilteredAtEveryLevel) {
  auto source = std::make_shared<WStandardItemModel>();
  auto a = std::make_unique<WStandardItem>("a1");
  a->appendRow(row({"a2"}));
  a->appendRow(row({"b2"}));
  source->appendRow(std::move(a));
  source->appendRow(row({"b1"}));
  WSortFilterProxyModel p;
  p.setSourceModel(source);
  p.setFilterRegExp(WString("a.*"));
  ASSERT_EQ(1, p.rowCount());
  const WModelIndex top = p.index(0, 0);
  EXPECT_EQ("a2", texts(p, 0, top));
  const WModelIndex child = p.index(0, 0, top);
  EXPECT_EQ(top, child.parent());
  EXPECT_EQ(source->index(0, 0, source->index(0, 0)), p.mapToSource(child));
  // Rows inserted above the parent: the proxy reads the subtree again rather than follow a
  // moved cell.
  p.setDynamicSortFilter(true);
  source->insertRow(0, row({"a0"}));
  EXPECT_EQ("a0,a1", texts(p));
  EXPECT_EQ("a2", texts(p, 0, p.index(1, 0)));
}

// A read-only proxy over a sorting proxy over the table: it shows the sorted order through both
// mappings.
TEST(ProxyModels, ProxyOverProxy) {
  auto source = fruitTable();
  auto sorted = std::make_shared<WSortFilterProxyModel>();
  sorted->setSourceModel(source);
  sorted->sort(0);
  WReadOnlyProxyModel top;
  top.setSourceModel(sorted);
  EXPECT_EQ("apple,café,fig,pear", texts(top));
}

}  // namespace

namespace {

// What a view keeps of a model: the texts of its top-level rows, updated only from the
// signals.
struct Mirror {
  // The mirror's copy of the top-level texts, in proxy order.
  std::vector<std::string> rows;
  // Held by reference, so a Mirror must not outlive the model it watches.
  const WAbstractItemModel& model;

  // Reads column 0 of row r from the model as it stands when the signal arrives.
  std::string text(int r) const { return asString(model.index(r, 0).data()).toUTF8(); }
  void reread() {
    rows.clear();
    for (int r = 0; r < model.rowCount(); ++r) rows.push_back(text(r));
  }

  explicit Mirror(WAbstractItemModel& m) : model(m) {
    reread();
    // Rows are dropped on the about-to signal. The range is inclusive, hence l + 1: f = 2, l = 3
    // erases entries 2 and 3. Only top-level ranges, with an invalid parent, are mirrored.
    m.rowsAboutToBeRemoved().connect([this](const WModelIndex& p, int f, int l) {
      if (!p.isValid()) rows.erase(rows.begin() + f, rows.begin() + l + 1);
    });
    // Rows are read after the insertion, so text(r) finds the new rows. Inserting from f upward
    // puts each one at its final position: f = 2, l = 3 inserts at 2 and then at 3.
    m.rowsInserted().connect([this](const WModelIndex& p, int f, int l) {
      for (int r = f; r <= l && !p.isValid(); ++r) rows.insert(rows.begin() + r, text(r));
    });
    m.dataChanged().connect([this](const WModelIndex& a, const WModelIndex& b) {
      // Only changes among top-level rows are copied. For nested rows the parent is valid, and the
      // loop condition stops at once.
      for (int r = a.row(); r <= b.row() && !a.parent().isValid(); ++r) rows[r] = text(r);
    });
    // A layout change or a reset can move every row, so the mirror reads them all again.
    m.layoutChanged().connect([this] { reread(); });
    m.modelReset().connect([this] { reread(); });
  }
};

}  // namespace

// Both sort orders run the same 400 random steps on a fresh source. After each step, the dynamic
// proxy must show what a freshly built proxy shows, the mirror must match the proxy, and every
// proxy row must round-trip through the mapping.
TEST(ProxyModels, DynamicProxyStaysEqualToAFreshOneUnderRandomChanges) {
  // Each step changes the source at random; the dynamic proxy, a view mirroring it through
  // its signals, and a proxy built afresh must then show the same rows.
  const char* words[] = {"ant", "bee", "cat", "fly", "fox", "gnu", "eel", "elk", "yak"};
  // A linear congruential step with a fixed seed, so every run draws the same sequence. next(n)
  // returns a value in [0, n) taken from the upper bits.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (SortOrder order : {SortOrder::Ascending, SortOrder::Descending}) {
    auto source = std::make_shared<WStandardItemModel>();
    WSortFilterProxyModel proxy;
    proxy.setSourceModel(source);
    proxy.setDynamicSortFilter(true);
    proxy.setFilterRegExp(WString("[^f].*"));
    proxy.sort(0, order);
    Mirror view(proxy);
    for (int step = 0; step < 400; ++step) {
      const int rows = source->rowCount();
      // An empty source always inserts, since next(rows) would divide by zero.
      switch (rows == 0 ? 0 : next(4)) {
        case 0:
        case 1:
          // next(rows + 1) allows an insertion after the last row.
          source->insertRow(static_cast<int>(next(rows + 1)),
                            std::make_unique<WStandardItem>(words[next(9)]));
          break;
        case 2:
          // The count is 1 + (next(2) % rows): with one row it is 1, otherwise 1 or 2. When the
          // start is the last row and the count is 2, the range runs past the end and nothing is
          // removed, as the item-model tests expect.
          source->removeRows(static_cast<int>(next(rows)), 1 + static_cast<int>(next(2)) % rows);
          break;
        default:
          // Every source row was inserted with an item in column 0, so item() is never null here.
          source->item(static_cast<int>(next(rows)))->setText(words[next(9)]);
          break;
      }
      // The reference proxy is built from scratch each step, so it reflects only the current
      // source and none of the dynamic history.
      WSortFilterProxyModel fresh;
      fresh.setSourceModel(source);
      fresh.setFilterRegExp(WString("[^f].*"));
      fresh.sort(0, order);
      // ASSERT stops at the first step that diverges, and the message names that step.
      ASSERT_EQ(texts(fresh), texts(proxy)) << "step " << step;
      std::string mirrored;
      for (std::size_t r = 0; r < view.rows.size(); ++r) mirrored += (r ? "," : "") + view.rows[r];
      ASSERT_EQ(texts(proxy), mirrored) << "step " << step;
      // Each visible row must map to the source and back to the same proxy index.
      for (int r = 0; r < proxy.rowCount(); ++r)
        ASSERT_EQ(proxy.index(r, 0), proxy.mapFromSource(proxy.mapToSource(proxy.index(r, 0))))
            << "step " << step;
    }
  }
}

namespace {

// The tree under parent as text: "a(b,c),d".
std::string treeText(const WAbstractItemModel& m, const WModelIndex& parent = WModelIndex()) {
  std::string s;
  for (int r = 0; r < m.rowCount(parent); ++r) {
    const WModelIndex i = m.index(r, 0, parent);
    s += (r ? "," : "") + asString(i.data()).toUTF8();
    // A wrong parent is written into the text itself, so the tree comparison catches it.
    if (i.parent() != parent) s += "<bad parent>";
    // Recursion only descends into rows that have children, giving "a(b,c)".
    if (m.rowCount(i) > 0) s += "(" + treeText(m, i) + ")";
  }
  return s;
}

}  // namespace

// items lists every live item, including the invisible root, so a row can be added at any depth.
// Two of every three draws insert, as does any choice with no rows; otherwise a row is removed or
// renamed. The dynamic proxy's whole tree must then equal a fresh proxy's, and its top level must
// equal the mirror's.
TEST(ProxyModels, TreeProxyStaysEqualToAFreshOneUnderRandomChanges) {
  const char* words[] = {"ant", "bee", "cat", "fly", "fox", "gnu"};
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto source = std::make_shared<WStandardItemModel>();
  WSortFilterProxyModel proxy;
  proxy.setSourceModel(source);
  proxy.setDynamicSortFilter(true);
  proxy.setFilterRegExp(WString("[^f].*"));
  proxy.sort(0);
  Mirror view(proxy);
  std::vector<WStandardItem*> items{source->invisibleRootItem()};
  for (int step = 0; step < 300; ++step) {
    WStandardItem* at = items[next(static_cast<std::uint32_t>(items.size()))];
    const int rows = at->rowCount();
    // An item without rows always gets an insertion, since next(rows) would divide by zero.
    if (rows == 0 || next(3) != 0) {
      auto item = std::make_unique<WStandardItem>(words[next(6)]);
      // The pointer is recorded before ownership moves into at.
      items.push_back(item.get());
      at->insertRow(static_cast<int>(next(rows + 1)), std::move(item));
    } else if (next(2) == 0) {
      // The removed row takes its items and their subtrees with it, so items is rebuilt from what
      // the walk still finds.
      at->removeRows(static_cast<int>(next(rows)), 1);
      // Forget the items that went with the row.
      std::vector<WStandardItem*> alive{source->invisibleRootItem()};
      std::function<void(WStandardItem*)> walk = [&](WStandardItem* p) {
        for (int r = 0; r < p->rowCount(); ++r)
          if (WStandardItem* c = p->child(r)) {
            alive.push_back(c);
            walk(c);
          }
      };
      walk(source->invisibleRootItem());
      items = alive;
    } else if (WStandardItem* c = at->child(static_cast<int>(next(rows)))) {
      c->setText(words[next(6)]);
    }
    // Every index of the source round-trips through its item.
    std::function<void(const WModelIndex&)> check = [&](const WModelIndex& p) {
      for (int r = 0; r < source->rowCount(p); ++r) {
        const WModelIndex i = source->index(r, 0, p);
        ASSERT_EQ(i, source->indexFromItem(source->itemFromIndex(i))) << "step " << step;
        ASSERT_EQ(p, i.parent()) << "step " << step;
        check(i);
      }
    };
    check(WModelIndex());
    WSortFilterProxyModel fresh;
    fresh.setSourceModel(source);
    fresh.setFilterRegExp(WString("[^f].*"));
    fresh.sort(0);
    // treeText compares the whole tree, including nested filtering and order; the mirror below
    // covers only the top level.
    ASSERT_EQ(treeText(fresh), treeText(proxy)) << "step " << step;
    std::string mirrored;
    for (std::size_t r = 0; r < view.rows.size(); ++r) mirrored += (r ? "," : "") + view.rows[r];
    ASSERT_EQ(texts(proxy), mirrored) << "step " << step;
  }
}
