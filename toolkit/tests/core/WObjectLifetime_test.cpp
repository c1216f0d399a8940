#include <Wt/WObject.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

// The tests compare the address of a deleted object with new allocations,
// which is what GCC's use-after-free warning flags; nothing is dereferenced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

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
  Probe member;  // an unrelated delete afterwards must not be taken for the shared one
  delete new Probe;
  EXPECT_EQ(1u, state_.calls.size());
  EXPECT_TRUE(state_.kept.empty());
}

}  // namespace
