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

std::shared_ptr<WStandardItemModel> fruitTable() {
  auto m = std::make_shared<WStandardItemModel>();
  for (auto [name, n] : {std::pair{"pear", 3}, {"apple", 1}, {"fig", 3}, {"café", 2}}) {
    auto items = row({name});
    items.push_back(std::make_unique<WStandardItem>());
    items.back()->setData(cpp17::any(n), ItemDataRole::Display);
    m->appendRow(std::move(items));
  }
  return m;
}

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
  EXPECT_FALSE(proxy.index(0, 0, source->index(0, 0)).isValid());
}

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
         p.setFilterRegExp(WString("pear"));
         p.setFilterRegExp(WString());
       },
       "pear,apple,fig,café"},
      {"key column and display text of numbers",
       [](auto& p) {
         p.setFilterKeyColumn(1);
         p.setFilterRegExp(WString("3"));
       },
       "pear,fig"},
      {"filter role",
       [](auto& p) {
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

TEST(ProxyModels, BadPatternKeepsTheFilter) {
  WSortFilterProxyModel p;
  p.setSourceModel(fruitTable());
  p.setFilterRegExp(WString("fig"));
  EXPECT_THROW(p.setFilterRegExp(WString("(")), std::regex_error);
  EXPECT_EQ("fig", texts(p));
  EXPECT_EQ("fig", p.filterPattern().toUTF8());
}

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

TEST(ProxyModels, MappingRoundTripsAndStaleIndexesAreInvalid) {
  auto source = fruitTable();
  WSortFilterProxyModel p;
  p.setSourceModel(source);
  p.sort(0);
  p.setFilterRegExp(WString("[^f].*"));
  for (int r = 0; r < source->rowCount(); ++r) {
    const WModelIndex s = source->index(r, 0);
    const WModelIndex m = p.mapFromSource(s);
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
    p.setDynamicSortFilter(r.dynamic);
    p.setFilterRegExp(WString("[^f].*"));
    p.sort(0);
    EXPECT_EQ("apple,café,pear", texts(p)) << r.name;
    Recorder rec(p);
    r.act(*source);
    EXPECT_EQ(r.shown, texts(p)) << r.name;
    EXPECT_EQ(r.log, rec.joined()) << r.name;
    // The mapping stays consistent both ways after every change.
    for (int pr = 0; pr < p.rowCount(); ++pr)
      EXPECT_EQ(p.index(pr, 0), p.mapFromSource(p.mapToSource(p.index(pr, 0)))) << r.name;
  }
}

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
