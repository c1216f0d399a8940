// The item models: values as text and numbers, index validity, trees, the order and ranges
// of the change signals, and indexes that outlive their cells.
#include <Wt/WDate.h>
#include <Wt/WException.h>
#include <Wt/WStandardItemModel.h>
#include <Wt/WStringListModel.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "models/ModelTestSupport.h"

using namespace Wt;
using modeltest::Recorder;
using modeltest::row;
using modeltest::texts;

namespace {

// Each row gives the expected text and number for one stored type. A null text skips the text
// check, and NAN means asNumber must report not-a-number. Text that parses as a number converts
// ("12" gives 12), and bool gives 0 or 1. 9007199254740993 is above 2^53, so as a double it
// becomes 9007199254740992. A date converts to its Julian day number, and an unknown type gives
// empty text and NaN.
TEST(ItemModels, AsStringAndAsNumber) {
  struct Row {
    const char* name;
    cpp17::any value;
    const char* text;
    double number;  // NAN: not a number
  } rows[] = {
      {"empty", cpp17::any(), "", NAN},
      {"WString", cpp17::any(WString("héllo")), "héllo", NAN},
      {"std::string", cpp17::any(std::string("12")), "12", 12},
      {"bool", cpp17::any(true), "true", 1},
      {"int", cpp17::any(-7), "-7", -7},
      {"long long", cpp17::any(9007199254740993LL), "9007199254740993", 9007199254740992.0},
      {"double", cpp17::any(1.5), "1.5", 1.5},
      {"double shortest", cpp17::any(0.1), "0.1", 0.1},
      {"date", cpp17::any(WDate(2024, 2, 29)), nullptr, double(WDate(2024, 2, 29).toJulianDay())},
      {"unknown type", cpp17::any(std::vector<int>{1}), "", NAN},
  };
  for (const auto& r : rows) {
    if (r.text) {
      EXPECT_EQ(r.text, asString(r.value).toUTF8()) << r.name;
    }
    const double n = asNumber(r.value);
    // NaN never compares equal to anything, so NaN rows need isnan rather than EXPECT_DOUBLE_EQ.
    if (std::isnan(r.number)) {
      EXPECT_TRUE(std::isnan(n)) << r.name;
    } else {
      EXPECT_DOUBLE_EQ(r.number, n) << r.name;
    }
  }
  // The second argument is a printf-style format: 3.14159 with "%.2f" gives "3.14", and 7 with
  // "%03d" gives "007".
  EXPECT_EQ("3.14", asString(cpp17::any(3.14159), "%.2f").toUTF8());
  EXPECT_EQ("007", asString(cpp17::any(7), "%03d").toUTF8());
}

// An empty value sorts before anything. Numbers compare by value even across int and double, so 2
// > 1.5. Text compares by code point, so "Z" (0x5A) comes before "a" (0x61), and non-ASCII text
// comes after ASCII text.
TEST(ItemModels, CompareOrdersEmptyNumbersAndText) {
  struct Row {
    const char* name;
    cpp17::any a, b;
    int sign;
  } rows[] = {
      {"empty first", cpp17::any(), cpp17::any(0), -1},
      {"numbers numerically", cpp17::any(9), cpp17::any(10), -1},
      {"int and double", cpp17::any(2), cpp17::any(1.5), 1},
      {"text by code point", cpp17::any(WString("Z")), cpp17::any(WString("a")), -1},
      {"non-ASCII after ASCII", cpp17::any(WString("é")), cpp17::any(WString("z")), 1},
      {"dates", cpp17::any(WDate(2020, 1, 2)), cpp17::any(WDate(2020, 1, 1)), 1},
      {"equal", cpp17::any(WString("x")), cpp17::any(WString("x")), 0},
  };
  for (const auto& r : rows) {
    const int c = Impl::compare(r.a, r.b);
    // compare may return any magnitude, so only its sign is checked: c = 17 gives 1 - 0 = 1, and c
    // = -3 gives 0 - 1 = -1.
    EXPECT_EQ(r.sign, (c > 0) - (c < 0)) << r.name;
  }
}

// Each index is built inside a lambda, so every row is made against the models as they stand here.
// The 3x2 model takes rows 0 to 2 and columns 0 to 1. A cell with no children, or a parent index
// from another model, yields an invalid index. The string list is flat and has one column.
TEST(ItemModels, IndexValidity) {
  auto m = std::make_shared<WStandardItemModel>(3, 2);
  WStandardItemModel other(3, 2);
  WStringListModel list({"a", "b"});
  struct Row {
    const char* name;
    std::function<WModelIndex()> make;
    bool valid;
  } rows[] = {
      {"default index", [] { return WModelIndex(); }, false},
      {"in range", [&] { return m->index(2, 1); }, true},
      {"row past the end", [&] { return m->index(3, 0); }, false},
      {"negative row", [&] { return m->index(-1, 0); }, false},
      {"column past the end", [&] { return m->index(0, 2); }, false},
      {"child of an invalid index", [] { return WModelIndex().child(0, 0); }, false},
      {"under a cell without children", [&] { return m->index(0, 0, m->index(1, 0)); }, false},
      {"under another model's index", [&] { return m->index(0, 0, other.index(0, 0)); }, false},
      {"list row", [&] { return list.index(1, 0); }, true},
      {"list past the end", [&] { return list.index(2, 0); }, false},
      {"list second column", [&] { return list.index(0, 1); }, false},
      {"list under a row", [&] { return list.index(0, 0, list.index(0, 0)); }, false},
  };
  // The row name tells which case failed, since all cases run in one loop.
  for (const auto& r : rows) EXPECT_EQ(r.valid, r.make().isValid()) << r.name;
}

TEST(ItemModels, ForeignIndexesReadAsInvalid) {
  WStandardItemModel a, b;
  a.appendRow(row({"a0"}));
  b.appendRow(row({"b0"}));
  const WModelIndex foreign = b.index(0, 0);
  EXPECT_FALSE(a.data(foreign).has_value());
  EXPECT_FALSE(a.setData(foreign, cpp17::any(WString("x"))));
  EXPECT_EQ(nullptr, a.itemFromIndex(foreign));
  EXPECT_EQ(0, a.rowCount(foreign));
  EXPECT_FALSE(a.parent(foreign).isValid());
  EXPECT_EQ("b0", b.item(0)->text().toUTF8());
}

TEST(ItemModels, TreeParentsAndChildren) {
  WStandardItemModel m;
  auto fruit = std::make_unique<WStandardItem>("fruit");
  auto* f = fruit.get();
  fruit->appendRow(row({"apple"}));
  fruit->appendRow(row({"pear"}));
  fruit->child(1)->appendRow(row({"conference"}));
  m.appendRow(std::move(fruit));
  m.appendRow(row({"veg"}));

  // The tree is fruit(apple, pear(conference)), veg.
  const WModelIndex top = m.index(0, 0);
  const WModelIndex pear = m.index(1, 0, top);
  const WModelIndex conference = m.index(0, 0, pear);
  EXPECT_EQ("pear", asString(pear.data()).toUTF8());
  EXPECT_EQ(top, pear.parent());
  EXPECT_EQ(pear, conference.parent());
  EXPECT_FALSE(top.parent().isValid());
  // depth counts the parents above a cell: conference is under pear, which is under fruit, so its
  // depth is 2.
  EXPECT_EQ(2, conference.depth());
  // Indexes are plain values, so two lookups of one cell compare equal.
  EXPECT_EQ(m.index(1, 0, top), pear) << "indexes made twice for one cell are equal";
  EXPECT_EQ(pear, m.indexFromItem(f->child(1)));
  EXPECT_EQ(f->child(1), m.itemFromIndex(pear));
  EXPECT_TRUE(m.hasChildren(top));
  // veg is a top-level row with nothing appended under it.
  EXPECT_FALSE(m.hasChildren(m.index(1, 0)));
  EXPECT_EQ(2, m.rowCount(top));
  EXPECT_EQ(1, m.rowCount(pear));
  // Tree order: a row before the rows under it, those before the next row.
  EXPECT_TRUE(top < pear);
  EXPECT_TRUE(pear < conference);
  EXPECT_TRUE(conference < m.index(1, 0));
  // The invalid index sorts before every valid one, and the ordering is strict, so an index is
  // never less than itself.
  EXPECT_TRUE(WModelIndex() < top);
  EXPECT_FALSE(top < top);
}

// Each row starts from a fresh model and runs setUp. The recorder is attached only after that, so
// only the signals of act are logged. A range reads "name(parent row,first,last)", with -1 for the
// top level. When a row or cell lies outside the current shape, columns are announced before rows.
// Refused operations return false and log nothing.
TEST(ItemModels, SignalsInOrderWithRanges) {
  using Step = std::function<void(WStandardItemModel&)>;
  const Step nothing = [](WStandardItemModel&) {};
  // abc leaves three rows of two columns each, with texts a, b and c.
  const Step abc = [](WStandardItemModel& m) {
    for (const char* t : {"a", "b", "c"}) m.appendRow(row({t, t}));
  };
  struct Row {
    const char* name;
    Step setUp, act;
    const char* log;
  } rows[] = {
      {"append a row to an empty model", nothing,
       [](auto& m) {
         // Appending a two-item row to an empty model first inserts columns 0 to 1 and then row 0.
         m.appendRow(row({"a", "b"}));
       },
       "columnsAboutToBeInserted(-1,0,1) columnsInserted(-1,0,1) "
       "rowsAboutToBeInserted(-1,0,0) rowsInserted(-1,0,0)"},
      {"insert two rows in the middle", abc, [](auto& m) { m.insertRows(1, 2); },
       "rowsAboutToBeInserted(-1,1,2) rowsInserted(-1,1,2)"},
      {"remove rows", abc, [](auto& m) { m.removeRows(0, 2); },
       "rowsAboutToBeRemoved(-1,0,1) rowsRemoved(-1,0,1)"},
      {"remove out of range does nothing", abc, [](auto& m) { EXPECT_FALSE(m.removeRows(2, 2)); },
       ""},
      {"insert at a negative row does nothing", abc,
       [](auto& m) { EXPECT_FALSE(m.insertRows(-1, 1)); }, ""},
      {"remove columns", abc, [](auto& m) { m.removeColumns(1, 1); },
       "columnsAboutToBeRemoved(-1,1,1) columnsRemoved(-1,1,1)"},
      {"set data", abc, [](auto& m) { m.item(0, 1)->setText("B"); }, "dataChanged(0,1,0,1)"},
      {"set an item over an occupied cell", abc,
       [](auto& m) { m.setItem(2, 0, std::make_unique<WStandardItem>("z")); },
       "dataChanged(2,0,2,0)"},
      {"set an item beyond the end grows the model", nothing,
       [](auto& m) { m.setItem(1, 1, std::make_unique<WStandardItem>("z")); },
       "columnsAboutToBeInserted(-1,0,1) columnsInserted(-1,0,1) "
       "rowsAboutToBeInserted(-1,0,1) rowsInserted(-1,0,1) dataChanged(1,1,1,1)"},
      {"children of a row", abc, [](auto& m) { m.item(1)->appendRow(row({"b0"})); },
       "columnsAboutToBeInserted(1,0,0) columnsInserted(1,0,0) "
       "rowsAboutToBeInserted(1,0,0) rowsInserted(1,0,0)"},
      {"take a row", abc, [](auto& m) { EXPECT_EQ("b", m.takeRow(1)[0]->text().toUTF8()); },
       "rowsAboutToBeRemoved(-1,1,1) rowsRemoved(-1,1,1)"},
      {"header data", nothing, [](auto& m) { m.setHeaderData(2, cpp17::any(WString("c"))); },
       "headerDataChanged(h,2,2)"},
      {"sort", abc, [](auto& m) { m.sort(0); }, "layoutAboutToBeChanged layoutChanged"},
      {"clear", abc, [](auto& m) { m.clear(); }, "modelReset"},
  };
  for (const auto& r : rows) {
    WStandardItemModel m;
    r.setUp(m);
    // The recorder connects here, after setUp, so setUp's own signals are not logged.
    Recorder rec(m);
    r.act(m);
    EXPECT_EQ(r.log, rec.joined()) << r.name;
  }
}

// Indexes that outlive their cells read as invalid rather than landing on another cell.
TEST(ItemModels, RemovalInvalidatesIndexesOfRemovedItems) {
  WStandardItemModel m;
  auto parent = std::make_unique<WStandardItem>("p");
  parent->appendRow(row({"c0"}));
  parent->appendRow(row({"c1"}));
  m.appendRow(std::move(parent));
  m.appendRow(row({"q"}));
  const WModelIndex child = m.index(1, 0, m.index(0, 0));
  const WModelIndex q = m.index(1, 0);
  // Removing row 0 takes the parent of child with it and moves q's row from 1 to 0.
  m.removeRows(0, 1);
  // The child's parent item is gone: its id finds nothing.
  EXPECT_FALSE(m.data(child).has_value());
  EXPECT_EQ(nullptr, m.itemFromIndex(child));
  EXPECT_FALSE(m.parent(child).isValid());
  EXPECT_EQ(0, m.rowCount(child));
  EXPECT_FALSE(m.index(0, 0, child).isValid());
  // The row that moved up: its old index is now past the end.
  EXPECT_FALSE(m.data(q).has_value());
  // The moved row is reached through a fresh index at its new row 0.
  EXPECT_EQ("q", asString(m.index(0, 0).data()).toUTF8());
  // Replacing a parent item: indexes of its children do not reach the new item's children.
  auto p2 = std::make_unique<WStandardItem>("p2");
  p2->appendRow(row({"x"}));
  m.setItem(0, 0, std::move(p2));
  const WModelIndex x = m.index(0, 0, m.index(0, 0));
  // p3 replaces p2 in the same cell and has no children, so x must not find anything under it.
  m.setItem(0, 0, std::make_unique<WStandardItem>("p3"));
  EXPECT_FALSE(m.data(x).has_value());
}

// The checked state is also readable as a bool through the Checked role. Tristate allows
// PartiallyChecked. The Edit role is stored into Display, so text() shows it. child(-1), and any
// child of an item without children, is nullptr. A negative or huge row count throws rather than
// resizing.
TEST(ItemModels, StandardItemRolesAndFlags) {
  WStandardItem item("t");
  item.setCheckable(true);
  EXPECT_TRUE(item.isCheckable());
  EXPECT_FALSE(item.isChecked());
  item.setChecked(true);
  EXPECT_TRUE(item.isChecked());
  EXPECT_TRUE(cpp17::any_cast<bool>(item.data(ItemDataRole::Checked)));
  item.setTristate(true);
  item.setCheckState(CheckState::PartiallyChecked);
  EXPECT_EQ(CheckState::PartiallyChecked, item.checkState());
  item.setEditable(true);
  EXPECT_TRUE(item.flags().test(ItemFlag::Editable));
  item.setData(cpp17::any(WString("e")), ItemDataRole::Edit);
  EXPECT_EQ("e", item.text().toUTF8()) << "Edit stores to Display";
  item.setIcon("i.png");
  EXPECT_EQ("i.png", item.icon());
  item.setLink(WLink("https://example.org/"));
  EXPECT_EQ("https://example.org/", item.link().url());
  EXPECT_EQ(nullptr, item.child(-1));
  EXPECT_EQ(nullptr, item.child(0, 0));
  EXPECT_THROW(item.setRowCount(-1), WException);
  // 1 << 30 is 1073741824 rows, which setRowCount refuses.
  EXPECT_THROW(item.setRowCount(1 << 30), WException);
}

// A model created with a size holds no items yet: item(1, 1) is null until setData on its index
// creates one. The invalid index maps to the invisible root item, but setData on it is refused.
TEST(ItemModels, ItemFromIndexMakesEmptyCellsOnDemand) {
  WStandardItemModel m(2, 2);
  EXPECT_EQ(nullptr, m.item(1, 1));
  EXPECT_TRUE(m.setData(m.index(1, 1), cpp17::any(WString("x"))));
  ASSERT_NE(nullptr, m.item(1, 1));
  EXPECT_EQ("x", m.item(1, 1)->text().toUTF8());
  EXPECT_EQ(m.invisibleRootItem(), m.itemFromIndex(WModelIndex()));
  EXPECT_FALSE(m.setData(WModelIndex(), cpp17::any(1)));
}

// Header data moves with its column. Inserting column 0 shifts "a" and "b" to 1 and 2 and leaves
// column 0 empty, so the joined text starts with a comma. Removing columns 0 and 1 then leaves "b"
// at 0.
TEST(ItemModels, HeaderDataFollowsColumns) {
  WStandardItemModel m(1, 2);
  m.setHeaderData(0, cpp17::any(WString("a")));
  m.setHeaderData(1, cpp17::any(WString("b")));
  m.insertColumns(0, 1);
  EXPECT_EQ(",a,b", asString(m.headerData(0)).toUTF8() + "," + asString(m.headerData(1)).toUTF8() +
                        "," + asString(m.headerData(2)).toUTF8());
  m.removeColumns(0, 2);
  EXPECT_EQ("b", asString(m.headerData(0)).toUTF8());
}

// The keys b, a, b, a carry the values 1 to 4. An ascending sort on column 0 gives a(2), a(4),
// b(1), b(3): equal keys keep their source order. A descending sort puts b first but still keeps
// ties in source order, giving 1, 3, 2, 4.
TEST(ItemModels, SortIsStableAndRecursive) {
  WStandardItemModel m;
  for (auto [k, v] : {std::pair{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}})
    m.appendRow(row({k, v}));
  m.item(0)->appendRow(row({"z"}));
  m.item(0)->appendRow(row({"y"}));
  m.sort(0);
  EXPECT_EQ("2,4,1,3", texts(m, 1));
  EXPECT_EQ("y,z", texts(m, 0, m.index(2, 0)));
  m.sort(0, SortOrder::Descending);
  EXPECT_EQ("1,3,2,4", texts(m, 1));
}

// addString logs an insertion and then dataChanged for the new row. setData in the User role logs
// dataChanged(0,0,0,0). Sorting moves the User data with its row: the 42 set on "pear" at row 0 is
// found at row 2 afterwards. removeRows(2, 2) on three rows runs past the end, and insertRows(5,
// 1) starts past it; both return false and log nothing.
TEST(ItemModels, StringListModel) {
  WStringListModel m({"pear", "apple"});
  Recorder rec(m);
  m.addString("fig");
  EXPECT_EQ("pear,apple,fig", texts(m));
  EXPECT_TRUE(m.setData(m.index(0, 0), cpp17::any(42), ItemDataRole::User));
  EXPECT_EQ(42, cpp17::any_cast<int>(m.data(m.index(0, 0), ItemDataRole::User)));
  m.sort(0);
  EXPECT_EQ("apple,fig,pear", texts(m));
  EXPECT_EQ(42, cpp17::any_cast<int>(m.data(m.index(2, 0), ItemDataRole::User)))
      << "other roles move with their row";
  EXPECT_FALSE(m.removeRows(2, 2));
  EXPECT_FALSE(m.insertRows(5, 1));
  EXPECT_FALSE(m.data(m.index(9, 0)).has_value());
  EXPECT_EQ(
      "rowsAboutToBeInserted(-1,2,2) rowsInserted(-1,2,2) dataChanged(2,0,2,0) "
      "dataChanged(0,0,0,0) layoutAboutToBeChanged layoutChanged",
      rec.joined());
}

}  // namespace
