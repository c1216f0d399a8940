#include <Wt/WObject.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/detail/ReleaseScope.h"

// The tests compare the address of a deleted object with new allocations,
// which is what GCC's use-after-free warning flags; nothing is dereferenced.
#pragma GCC diagnostic ignored "-Wuse-after-free"
// An object whose first base is not WObject hands WObject's destroying operator delete the
// WObject part, which GCC takes for a free of that address (the operator frees the start).
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"

namespace {

struct Seen {
  std::vector<std::pair<Wt::WObject*, void*>> calls;
  std::vector<std::pair<void*, void*>> kept;
  bool keep = false;
};
Seen* seen = nullptr;

void* recordDestroy(Wt::WObject* object, void* data) noexcept {
  seen->calls.emplace_back(object, data);
  return seen->keep ? data : nullptr;
}

void recordKept(void* data, void* memory) noexcept { seen->kept.emplace_back(data, memory); }

struct Probe : Wt::WObject {
  int payload[16] = {};
};

class WObjectLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = &state_;
    Wt::WObject::setDestroyHooks(&recordDestroy, &recordKept);
  }
  void TearDown() override {
    Wt::WObject::setDestroyHooks(nullptr, nullptr);
    seen = nullptr;
  }
  Seen state_;
};

TEST_F(WObjectLifetime, HookRunsOnlyForObjectsWithBindingData) {
  int tag = 0;
  auto plain = std::make_unique<Probe>();
  auto tagged = std::make_unique<Probe>();
  tagged->setBindingData(&tag);
  Wt::WObject* taggedAddress = tagged.get();
  plain.reset();
  tagged.reset();
  ASSERT_EQ(1u, state_.calls.size());
  EXPECT_EQ(taggedAddress, state_.calls[0].first);
  EXPECT_EQ(&tag, state_.calls[0].second);
}

TEST_F(WObjectLifetime, KeptMemoryStaysAllocatedUntilReleased) {
  // A kept address must not be handed out again before releaseMemory():
  // allocate many objects of the same size while it is kept.
  int tag = 0;
  state_.keep = true;
  auto* doomed = new Probe;
  doomed->setBindingData(&tag);
  const auto address = reinterpret_cast<std::uintptr_t>(doomed);
  delete doomed;
  state_.keep = false;
  ASSERT_EQ(1u, state_.kept.size());
  EXPECT_EQ(&tag, state_.kept[0].first);
  EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(state_.kept[0].second));

  std::vector<std::unique_ptr<Probe>> others;
  for (int i = 0; i < 1000; ++i) {
    others.push_back(std::make_unique<Probe>());
    EXPECT_NE(address, reinterpret_cast<std::uintptr_t>(others.back().get())) << "allocation " << i;
  }
  Wt::WObject::releaseMemory(
      reinterpret_cast<void*>(address));  // ASan reports a double free if delete had freed it
}

TEST_F(WObjectLifetime, ChildrenWithDataAreReportedWhenTheParentDies) {
  int tag = 0;
  auto parent = std::make_unique<Probe>();
  auto* child = parent->addChild(std::make_unique<Probe>());
  child->setBindingData(&tag);
  parent.reset();
  ASSERT_EQ(1u, state_.calls.size());
  EXPECT_EQ(child, state_.calls[0].first);
}

TEST_F(WObjectLifetime, ObjectsNotMadeByNewAreNeverKept) {
  int tag = 0;
  state_.keep = true;
  {
    auto shared = std::make_shared<Probe>();
    shared->setBindingData(&tag);
  }
  // The binding hears that the memory it asked for was not kept.
  ASSERT_EQ(1u, state_.kept.size());
  EXPECT_EQ(&tag, state_.kept[0].first);
  EXPECT_EQ(nullptr, state_.kept[0].second);
  Probe member;  // an unrelated delete afterwards must not be taken for the shared one
  delete new Probe;
  EXPECT_EQ(1u, state_.calls.size());
  EXPECT_EQ(1u, state_.kept.size());
}

// A class whose first base is not WObject (as WCanvasPaintDevice's is WPaintDevice).
struct OtherBase {
  virtual ~OtherBase() = default;
  int spare[4] = {};
};
struct SecondBase : OtherBase, Wt::WObject {};

TEST_F(WObjectLifetime, MemoryIsFreedAndKeptFromTheStartOfTheAllocation) {
  // ASan reports a free of the wrong address if the WObject part's is taken for it.
  delete new SecondBase;
  int tag = 0;
  state_.keep = true;
  auto* kept = new SecondBase;
  kept->setBindingData(&tag);
  void* start = kept;
  delete kept;
  ASSERT_EQ(1u, state_.kept.size());
  EXPECT_EQ(start, state_.kept[0].second);
  Wt::WObject::releaseMemory(start);
}

// Whether another thread may use object now.
bool accessibleElsewhere(const Wt::WObject* object) {
  bool accessible = true;
  std::thread([&] { accessible = object->isAccessibleFromThisThread(); }).join();
  return accessible;
}

// Records, while it is destroyed, whether it is whole and who may use it.
struct Watched : Probe {
  ~Watched() override {
    if (log)
      log->push_back(std::string("destructor: here ") +
                     (isAccessibleFromThisThread() ? "yes" : "no") + ", elsewhere " +
                     (accessibleElsewhere(this) ? "yes" : "no"));
  }
  std::vector<std::string>* log = nullptr;
};

TEST_F(WObjectLifetime, TheHookRunsBeforeAnyDestructor) {
  // Regression test: the hook ran last in ~WObject, after the destructors had untied the
  // object from its session, and a thread let in between used a half-destroyed object.
  int tag = 0;
  std::vector<std::string> log;
  auto* watched = new Watched;
  watched->log = &log;
  watched->setBindingData(&tag);
  delete watched;
  ASSERT_EQ(1u, state_.calls.size());
  EXPECT_EQ(static_cast<Wt::WObject*>(watched), state_.calls[0].first);
  EXPECT_EQ(std::vector<std::string>{"destructor: here yes, elsewhere no"}, log)
      << "the object is refused to other threads, though it belongs to no session";
}

// Holds a session's object, which it unties from the session as it is destroyed.
struct Holder : Probe {
  ~Holder() override {
    inner->setSessionLock(nullptr);
    if (log)
      log->push_back(std::string("untied: elsewhere ") +
                     (accessibleElsewhere(inner.get()) ? "yes" : "no"));
    if (survivor) {
      {
        Wt::detail::ReleaseScope release(Wt::detail::ReleaseScope::Inside::Staying);
        survivor->setSessionLock(nullptr);
        log->push_back(std::string("survivor in scope: elsewhere ") +
                       (accessibleElsewhere(survivor) ? "yes" : "no"));
      }
      log->push_back(std::string("survivor after scope: elsewhere ") +
                     (accessibleElsewhere(survivor) ? "yes" : "no"));
    }
  }
  std::unique_ptr<Probe> inner = std::make_unique<Probe>();
  Probe* survivor = nullptr;
  std::vector<std::string>* log = nullptr;
};

TEST_F(WObjectLifetime, WhatLeavesItsSessionWhileItsOwnerIsDeletedStaysRefused) {
  const int sessionLock = 0;  // any address stands for a session's lock
  std::vector<std::string> log;
  Probe survivor;
  survivor.setSessionLock(&sessionLock);
  auto* holder = new Holder;
  holder->inner->setSessionLock(&sessionLock);
  holder->survivor = &survivor;
  holder->log = &log;
  delete holder;
  EXPECT_EQ((std::vector<std::string>{"untied: elsewhere no", "survivor in scope: elsewhere no",
                                      "survivor after scope: elsewhere yes"}),
            log);
  EXPECT_TRUE(survivor.isAccessibleFromThisThread());
}

TEST_F(WObjectLifetime, AReleaseScopeFreesWhatLeftOnlyAtItsEnd) {
  const int sessionLock = 0;
  Probe a, b;
  a.setSessionLock(&sessionLock);
  b.setSessionLock(&sessionLock);
  {
    Wt::detail::ReleaseScope whole;
    a.setSessionLock(nullptr);
    {
      Wt::detail::ReleaseScope nested;  // part of the outer one
      b.setSessionLock(nullptr);
    }
    EXPECT_FALSE(accessibleElsewhere(&a));
    EXPECT_FALSE(accessibleElsewhere(&b)) << "freed with the outer scope, not the nested one";
    EXPECT_TRUE(a.isAccessibleFromThisThread());
  }
  EXPECT_TRUE(accessibleElsewhere(&a));
  EXPECT_TRUE(accessibleElsewhere(&b));
  // Without a scope, leaving frees at once.
  a.setSessionLock(&sessionLock);
  EXPECT_FALSE(accessibleElsewhere(&a));
  a.setSessionLock(nullptr);
  EXPECT_TRUE(accessibleElsewhere(&a));
}

struct Exclusive {
  int calls = 0;
};
Exclusive* exclusive = nullptr;

void recordExclusive(void (*run)(void*), void* context) noexcept {
  ++exclusive->calls;
  run(context);
}

TEST_F(WObjectLifetime, ObjectsOfNoSessionAreDeletedInsideTheExclusiveHook) {
  Exclusive seen;
  exclusive = &seen;
  Wt::WObject::setDestroyHooks(&recordDestroy, &recordKept, &recordExclusive);
  const int sessionLock = 0;
  delete new Probe;
  EXPECT_EQ(1, seen.calls);
  auto* tied = new Probe;
  tied->setSessionLock(&sessionLock);
  delete tied;
  EXPECT_EQ(1, seen.calls) << "a session's object is kept from other threads by its lock";
  exclusive = nullptr;
}

}  // namespace
