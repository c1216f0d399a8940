/*
 * Tests the object-lifetime guards: observing_ptr, which reads as null once its WObject is
 * destroyed; the bindSafe wrappers, which become no-ops after their object dies; and WObject ids,
 * names, child ownership and the cutting of bound signal slots. Base gives the wrappers a mutable
 * member and a const member to bind, and Derived lets the pointers convert from derived to base.
 * Each test destroys objects with unique_ptr::reset and then checks the pointers and wrappers made
 * earlier.
 */
#include <Wt/WException.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <gtest/gtest.h>

#include <Wt/Core/observable.hpp>
#include <Wt/Core/observing_ptr.hpp>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Wt;

namespace {

struct Base : WObject {
  int value = 1;
  void bump(int by) { value += by; }
  void peek(int* out) const { *out = value; }
};

struct Derived : Base {};

}  // namespace

TEST(ObservingPtr, BecomesNullWhenTheObjectDies) {
  // observedDeleted separates a pointer that lost its object from one that never had an object.
  Core::observing_ptr<Base> none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.observedDeleted());
  // Dereferencing a null pointer throws WException.
  EXPECT_THROW(*none, WException);

  auto object = std::make_unique<Derived>();
  Core::observing_ptr<Derived> p(object.get());
  Core::observing_ptr<Base> copy(p);  // converting copy
  // Built from a temporary derived pointer, so this covers the converting move.
  Core::observing_ptr<Base> moved(Core::observing_ptr<Derived>(object.get()));
  Core::observing_ptr<Base> assigned;
  assigned = p;
  EXPECT_EQ(copy.get(), object.get());
  EXPECT_EQ(moved->value, 1);
  EXPECT_EQ((*assigned).value, 1);
  EXPECT_FALSE(p.observedDeleted());

  Core::observing_ptr<Base> taken(std::move(copy));
  EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): moved-from is null
  EXPECT_FALSE(copy.observedDeleted());

  // Destroying the object nulls every pointer observing it, however that pointer was made.
  object.reset();
  for (const Core::observing_ptr<Base>* q : {&taken, &moved, &assigned}) {
    EXPECT_EQ(q->get(), nullptr);
    EXPECT_FALSE(*q);
    EXPECT_TRUE(q->observedDeleted());
  }
  EXPECT_TRUE(p.observedDeleted());
  // Member access through a pointer whose object died also throws.
  EXPECT_THROW(p->value, WException);

  Base other;
  taken.reset(&other);
  EXPECT_EQ(taken.get(), &other);
  // reset with no argument clears both the pointer and the deleted flag.
  taken.reset();
  EXPECT_FALSE(taken);
  EXPECT_FALSE(taken.observedDeleted());
}

// Children are destroyed once the parent has started to go, so a pointer to the parent that is
// assigned in a child's destructor comes out null and marked deleted, and the earlier pointer is
// already null by then.
TEST(ObservingPtr, MadeDuringDestructionIsAlreadyNull) {
  struct Child : WObject {
    std::function<void()> onDestroy;
    ~Child() override { onDestroy(); }
  };
  auto parent = std::make_unique<WObject>();
  WObject* p = parent.get();
  Core::observing_ptr<WObject> before(p), during;
  bool beforeWasNull = false;
  parent->addChild(std::make_unique<Child>())->onDestroy = [&] {
    beforeWasNull = !before;
    during = p;
  };
  parent.reset();
  EXPECT_TRUE(beforeWasNull);
  EXPECT_FALSE(during);
  EXPECT_TRUE(during.observedDeleted());
}

TEST(Observable, BindSafeCallsOnlyWhileTheObjectExists) {
  auto object = std::make_unique<Base>();
  int calls = 0;
  auto function = object->bindSafe([&calls](int by) { calls += by; });
  auto method = object->bindSafe(&Base::bump);
  int seen = 0;
  auto constMethod = std::as_const(*object).bindSafe(&Base::peek);
  // The captured unique_ptr makes the lambda move-only, so bindSafe must take it without copying.
  auto moveOnly = object->bindSafe([p = std::make_unique<int>(5), &calls] { calls += *p; });

  function(2);
  method(10);
  constMethod(&seen);
  moveOnly();
  // function adds 2 and moveOnly adds 5, giving 7; method adds 10 to value 1, so peek then reads
  // 11.
  EXPECT_EQ(calls, 7);
  EXPECT_EQ(seen, 11);

  object.reset();
  // With the object gone, every wrapper returns without calling, so both totals stay unchanged.
  function(2);
  method(10);  // would write into the freed object
  constMethod(&seen);
  moveOnly();
  EXPECT_EQ(calls, 7);
  EXPECT_EQ(seen, 11);
}

TEST(WObject, BindSafeFunctionMovesTheFunctionAndGuardsIt) {
  struct CopyCounter {
    int* copies;
    int* calls;
    CopyCounter(int* copies, int* calls) : copies(copies), calls(calls) {}
    CopyCounter(const CopyCounter& o) : copies(o.copies), calls(o.calls) { ++*copies; }
    void operator()() const { ++*calls; }
  };
  int copies = 0, calls = 0;
  auto object = std::make_unique<WObject>();
  std::function<void()> f = CopyCounter(&copies, &calls);
  // Building f may copy the functor, so the count restarts here to measure only the copies made by
  // bindSafeFunction.
  copies = 0;
  std::function<void()> safe = object->bindSafeFunction(std::move(f));
  EXPECT_EQ(copies, 0);
  safe();
  EXPECT_EQ(calls, 1);
  object.reset();
  safe();
  EXPECT_EQ(calls, 1);
  // Calling the wrapper after the object died made no copy either.
  EXPECT_EQ(copies, 0);
}

TEST(WObject, IdsAreUniqueAndUsableAsDomIds) {
  std::set<std::string> ids;
  std::vector<std::unique_ptr<WObject>> objects;
  for (int i = 0; i < 100; ++i) {
    objects.push_back(std::make_unique<WObject>());
    const std::string id = objects.back()->id();
    EXPECT_EQ(id, objects.back()->id());
    ASSERT_GE(id.size(), 2u);
    EXPECT_EQ(id[0], 'o');
    // Ids are 'o' followed only by lowercase letters and digits, so they can serve as DOM ids.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 1), std::string::npos)
        << id;
    ids.insert(id);
  }
  // The set has one entry per object only if all 100 ids differ.
  EXPECT_EQ(ids.size(), objects.size());

  objects[0]->setObjectName("main");
  EXPECT_EQ(objects[0]->objectName(), "main");
  // An object whose name was never set has an empty name.
  EXPECT_EQ(objects[1]->objectName(), "");
}

TEST(WObject, OwnsItsChildrenUntilTheyAreRemoved) {
  struct Counted : WObject {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
  };
  int destroyed = 0;
  auto parent = std::make_unique<WObject>();
  Counted* kept = parent->addChild(std::make_unique<Counted>(&destroyed));
  Counted* removed = parent->addChild(std::make_unique<Counted>(&destroyed));
  Counted* grandchild = kept->addChild(std::make_unique<Counted>(&destroyed));
  EXPECT_NE(grandchild, nullptr);

  std::unique_ptr<WObject> back = parent->removeChild(removed);
  EXPECT_EQ(back.get(), removed);
  EXPECT_EQ(parent->removeChild(removed), nullptr);
  // removeChild returns null for any object that is not a direct child, including one already
  // removed.
  EXPECT_EQ(parent->removeChild(grandchild), nullptr);  // not a direct child

  parent.reset();
  // The parent takes kept and its grandchild with it, giving 2. The removed child belongs to back
  // and dies only when back is reset.
  EXPECT_EQ(destroyed, 2);
  back.reset();
  EXPECT_EQ(destroyed, 3);
}

TEST(WObject, SlotsBoundToAnObjectAreCutBeforeItsChildrenGo) {
  struct Child : WObject {
    explicit Child(Signal<>* notify) : notify(notify) {}
    ~Child() override { notify->emit(); }
    Signal<>* notify;
  };
  Signal<> sig;
  int parentSlotCalls = 0, plainCalls = 0;
  auto parent = std::make_unique<WObject>();
  sig.connect(parent.get(), [&] { ++parentSlotCalls; });
  sig.connect([&] { ++plainCalls; });
  parent->addChild(std::make_unique<Child>(&sig));
  parent.reset();
  // The child emits from its destructor while the parent is being destroyed. By then the slot
  // bound to the parent must already be cut, while the unbound slot runs once.
  EXPECT_EQ(parentSlotCalls, 0);
  EXPECT_EQ(plainCalls, 1);
}
