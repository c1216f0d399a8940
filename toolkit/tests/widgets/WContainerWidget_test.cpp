// Ownership and positions of a container's children.
#include <Wt/WAnchor.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "widgets/detail/WidgetTree.h"

using namespace Wt;
using Wt::Core::observing_ptr;

namespace {

// Reads the children's texts in order; every child must be a WText, since the cast is unchecked.
std::vector<std::string> texts(const WContainerWidget& c) {
  std::vector<std::string> out;
  for (WWidget* w : c.children()) out.push_back(static_cast<WText*>(w)->text().toUTF8());
  return out;
}

// addWidget and addNew return a raw pointer while the container keeps ownership; removeWidget and
// removeFromParent give ownership back as a unique_ptr, or null when there is nothing to give.
TEST(WContainerWidget, AddAndRemoveHandOwnershipBack) {
  WContainerWidget c;
  WText* a = c.addWidget(std::make_unique<WText>("a"));
  WPushButton* b = c.addNew<WPushButton>("b");
  EXPECT_EQ(c.count(), 2);
  EXPECT_EQ(a->parent(), &c);
  EXPECT_EQ(c.widget(1), b);
  EXPECT_EQ(c.indexOf(b), 1);

  std::unique_ptr<WText> removed = c.removeWidget(a);
  ASSERT_EQ(removed.get(), a);
  EXPECT_EQ(removed->parent(), nullptr);
  EXPECT_EQ(c.count(), 1);
  EXPECT_EQ(c.indexOf(a), -1);

  // Removing a widget that is no longer, or never was, a child, or null, yields null.
  EXPECT_EQ(c.removeWidget(a), nullptr) << "no longer a child";
  WText stranger("s");
  EXPECT_EQ(c.removeWidget(&stranger), nullptr);
  EXPECT_EQ(c.removeWidget(static_cast<WWidget*>(nullptr)), nullptr);
  EXPECT_EQ(stranger.removeFromParent(), nullptr);

  std::unique_ptr<WWidget> back = b->removeFromParent();
  EXPECT_EQ(back.get(), b);
  EXPECT_EQ(c.count(), 0);

  EXPECT_EQ(c.addWidget(std::unique_ptr<WText>()), nullptr) << "null is ignored";
  EXPECT_EQ(c.count(), 0);
}

TEST(WContainerWidget, PositionsAreRangeChecked) {
  WContainerWidget c;
  c.addNew<WText>("b");
  struct Row {
    const char* row;
    int index;
    std::vector<std::string> after;
  };
  // Insert positions are clamped: 99 and 1 (the count) append after the single child b, and -5
  // prepends.
  const Row inserts[] = {
      {"past the end appends", 99, {"b", "x"}},
      {"negative prepends", -5, {"x", "b"}},
      {"count appends", 1, {"b", "x"}},
  };
  for (const Row& r : inserts) {
    // Each row starts from its own one-child container so the inserts do not pile up.
    WContainerWidget local;
    local.addNew<WText>("b");
    local.insertWidget(r.index, std::make_unique<WText>("x"));
    EXPECT_EQ(texts(local), r.after) << "row: " << r.row;
  }
  // Outside 0 to count - 1, widget returns null rather than throwing.
  for (int index : {-1, 1, 1000, -1000}) EXPECT_EQ(c.widget(index), nullptr) << "index: " << index;
  EXPECT_NE(c.widget(0), nullptr);

  WText stranger("s");
  // An anchor that is not a child appends, as does null, so the order ends as first, b, end, last.
  c.insertBefore(std::make_unique<WText>("end"), &stranger);
  c.insertBefore(std::make_unique<WText>("first"), c.widget(0));
  c.insertBefore(std::make_unique<WText>("last"), nullptr);
  EXPECT_EQ(texts(c), (std::vector<std::string>{"first", "b", "end", "last"}));
}

TEST(WContainerWidget, ClearAndDestructionDeleteChildren) {
  auto c = std::make_unique<WContainerWidget>();
  observing_ptr<WText> a = c->addNew<WText>("a");
  auto* inner = c->addNew<WContainerWidget>();
  observing_ptr<WText> deep = inner->addNew<WText>("d");
  // clear destroys nested descendants too, which the observing pointers see as null.
  c->clear();
  EXPECT_FALSE(a);
  EXPECT_FALSE(deep);
  EXPECT_EQ(c->count(), 0);

  observing_ptr<WText> b = c->addNew<WText>("b");
  c.reset();
  EXPECT_FALSE(b);
}

TEST(WContainerWidget, DeletingAChildDirectlyRemovesIt) {
  WContainerWidget c;
  WText* a = c.addNew<WText>("a");
  c.addNew<WText>("b");
  // Deleting a child directly takes it out of its container's list, so the container holds no
  // stale entry.
  delete a;
  EXPECT_EQ(texts(c), std::vector<std::string>{"b"});
}

TEST(WContainerWidget, RefusesToOwnItsAncestors) {
  auto root = std::make_unique<WContainerWidget>();
  WContainerWidget* rootPointer = root.get();
  auto* inner = root->addNew<WContainerWidget>();
  // Adding a container under its own descendant would make a cycle, so it throws and neither
  // container changes.
  EXPECT_THROW(inner->addWidget(std::move(root)), WException);
  EXPECT_EQ(inner->count(), 0);
  EXPECT_EQ(inner->parent(), rootPointer) << "the tree is left as it was";
  delete rootPointer;  // refused, and let go rather than destroyed under the caller
}

TEST(WContainerWidget, AnchorIsAContainer) {
  WAnchor anchor(WLink("/x"), "x");
  anchor.addNew<WText>("child");
  EXPECT_EQ(anchor.count(), 1) << "the anchor's own text is not a child";
}

}  // namespace

namespace {

// A widget tree follows the application tree it joins: a whole subtree added under the
// root belongs to its session and is found by id, and to neither once it leaves, however
// it leaves (removed, renamed, destroyed).
TEST(WContainerWidget, SubtreesJoinAndLeaveTheirApplicationsTree) {
  const int sessionLock = 0;  // any address stands for a session's lock
  detail::WidgetTree tree;
  // Widgets that join the tree report this address as their sessionLock.
  tree.sessionLock = &sessionLock;
  WContainerWidget root;
  // Only the root joins directly; the rest of the tree joins by being added beneath it.
  detail::WidgetTreeAccess::join(root, &tree);

  auto branch = std::make_unique<WContainerWidget>();
  WContainerWidget* inner = branch->addNew<WContainerWidget>();
  WText* leaf = inner->addNew<WText>("leaf");
  // A subtree not yet under the root has no session lock, is usable from any thread and is not
  // indexed by id.
  EXPECT_EQ(leaf->sessionLock(), nullptr);
  EXPECT_TRUE(leaf->isAccessibleFromThisThread());
  EXPECT_EQ(tree.find(leaf->id()), nullptr);

  // Adding the branch joins all three of its widgets at once, not just its top.
  WContainerWidget* added = root.addWidget(std::move(branch));
  for (WWidget* w :
       {static_cast<WWidget*>(added), static_cast<WWidget*>(inner), static_cast<WWidget*>(leaf)}) {
    EXPECT_EQ(w->sessionLock(), &sessionLock);
    EXPECT_FALSE(w->isAccessibleFromThisThread());  // this thread holds no session
    EXPECT_EQ(tree.find(w->id()), w);
  }
  // A widget added later under a joined container joins as well.
  WText* late = inner->addNew<WText>("late");
  EXPECT_EQ(late->sessionLock(), &sessionLock);
  EXPECT_EQ(tree.find(late->id()), late);

  late->setId("custom");
  EXPECT_EQ(tree.find("custom"), late);
  // Five ids: root, branch, inner, leaf and late.
  EXPECT_EQ(tree.byId.size(), 5u);  // renamed, not added twice

  // Removing the branch takes all four of its widgets out of the session and the index.
  std::unique_ptr<WWidget> removed = root.removeWidget(added);
  EXPECT_EQ(leaf->sessionLock(), nullptr);
  EXPECT_EQ(tree.find("custom"), nullptr);
  EXPECT_EQ(tree.byId.size(), 1u);  // the root alone

  root.addWidget(std::move(removed));
  EXPECT_EQ(tree.find("custom"), late);
  // Removing leaf detaches only leaf; its sibling late stays joined.
  std::unique_ptr<WWidget> taken = inner->removeWidget(leaf);
  EXPECT_EQ(taken->sessionLock(), nullptr);
  EXPECT_EQ(late->sessionLock(), &sessionLock);

  delete late;  // a widget destroyed in the tree leaves the index
  EXPECT_EQ(tree.find("custom"), nullptr);
  inner->clear();
  // Three remain, root, branch and inner: leaf was removed and late deleted, so clear finds inner
  // already empty.
  EXPECT_EQ(tree.byId.size(), 3u);
}

}  // namespace
