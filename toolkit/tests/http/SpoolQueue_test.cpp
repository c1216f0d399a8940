#include "http/detail/SpoolQueue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/detail/Spool.h"
#include "http/detail/SpoolTestHook.h"

using Wt::Http::detail::SpoolQueue;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // for what takes a moment, under load
constexpr std::size_t kBlock = SpoolQueue::kBlockSize;

// What a file holds, read back.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes that show where each one belongs: a misplaced or lost piece changes them.
std::string patterned(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return bytes;
}

// A folder of the test's own to spool into, removed with what is left in it.
struct SpoolFolder {
  std::string path;
  SpoolFolder() {
    std::string name = Wt::Http::detail::spoolDirectory() + "/korvel-spool-test-XXXXXX";
    path = ::mkdtemp(name.data());
  }
  ~SpoolFolder() { std::filesystem::remove_all(path); }
  std::size_t files() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
  }
};

// Something to wait for, set from any thread.
class Signal {
 public:
  void set() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      set_ = true;
    }
    changed_.notify_all();
  }
  bool isSet() {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
  }
  bool wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [this] { return set_; });
  }
  std::function<void()> setter() {
    return [this] { set(); };
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Waits until condition holds (checked now and then); false when it never did.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A disk that has stopped: every spool write waits until open() (or the end of the test),
// or until let() lets it through.
class StalledDisk {
 public:
  StalledDisk() {
    Wt::Http::detail::setSpoolWriteHookForTests([this] { hold(); });
  }
  ~StalledDisk() {
    open();
    Wt::Http::detail::setSpoolWriteHookForTests(nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return inside_ == 0; });
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Lets the next count writes through.
  void let(std::size_t count) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      allowed_ += count;
    }
    changed_.notify_all();
  }
  // Waits until count writes are held; false when they never were.
  bool holds(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return held_ == count; });
  }

 private:
  void hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++inside_;
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_ || allowed_ > 0; });
    if (!open_) --allowed_;
    --held_;
    --inside_;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::size_t allowed_ = 0;
  std::size_t held_ = 0;
  std::size_t inside_ = 0;
};

// Waits until everything queue has queued is done; false when it never was.
bool finished(SpoolQueue& queue) {
  Signal done;
  return queue.whenDone(done.setter()) || done.wait();
}

// Holds room in queue for size bytes, waiting for it if need be; false when it never came.
bool holdRoom(SpoolQueue& queue, std::size_t size) {
  Signal room;
  return queue.reserve(size, room.setter()) || room.wait();
}

// Files written in pieces of any size, one after the other into the same blocks, arrive
// whole and in order; the blocks all go back once written.
TEST(SpoolQueue, FilesArriveWholeWhateverThePiecesAndTheBlocks) {
  const std::vector<std::vector<std::size_t>> files = {
      {1, kBlock - 2, 1, 1, 3 * kBlock + 7},  // pieces across the blocks' ends
      {},                                     // nothing
      {5, 4},                                 // small, after a large one in the same block
      {kBlock, kBlock - 1, 100000},
  };
  SpoolFolder folder;
  auto queue = SpoolQueue::create();
  std::vector<std::string> expected;
  std::vector<SpoolQueue::File> ids;
  for (std::size_t f = 0; f < files.size(); ++f) {
    ids.push_back(queue->open(folder.path));
    expected.emplace_back();
    for (std::size_t i = 0; i < files[f].size(); ++i) {
      const std::string piece = patterned(files[f][i], static_cast<unsigned>(f * 100 + i));
      ASSERT_TRUE(holdRoom(*queue, piece.size()));
      ASSERT_TRUE(queue->write(ids[f], piece.data(), piece.size()));
      expected[f] += piece;
    }
    queue->close(ids[f]);
  }
  queue->reserve(0, nullptr);
  ASSERT_TRUE(finished(*queue));
  EXPECT_FALSE(queue->failed()) << queue->error();
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string path = queue->release(ids[f]);
    ASSERT_FALSE(path.empty()) << "file " << f;
    EXPECT_TRUE(contentsOf(path) == expected[f]) << "file " << f << " differs";
  }
  EXPECT_EQ(0u, queue->blocks());
  EXPECT_EQ(0u, SpoolQueue::allBlocks());
  queue.reset();
  EXPECT_EQ(files.size(), folder.files()) << "released files stay";
}

// The owner (a connection's thread) never waits on the disk: on a disk that has stopped it
// fills the queue's blocks, then finds no room and is called back once a write is done.
TEST(SpoolQueue, TheOwnerNeverWaitsOnTheDiskAndIsCalledBackWhenThereIsRoom) {
  SpoolFolder folder;
  StalledDisk disk;
  auto queue = SpoolQueue::create();
  const SpoolQueue::File file = queue->open(folder.path);
  const std::string piece = patterned(kBlock, 1);
  Signal ready, stopped;
  std::size_t written = 0;
  // On a thread of its own: a wait on the disk would be one that never ends.
  std::thread owner([&] {
    while (queue->reserve(piece.size(), ready.setter())) {
      if (!queue->write(file, piece.data(), piece.size())) break;
      ++written;
    }
    stopped.set();
  });
  const bool ownerStopped = stopped.wait();
  if (!ownerStopped) disk.open();  // so that it can end
  owner.join();
  ASSERT_TRUE(ownerStopped) << "the owner waited on the disk";
  EXPECT_EQ(SpoolQueue::kMaxBlocks, written);
  EXPECT_EQ(SpoolQueue::kMaxBlocks, queue->blocks());
  EXPECT_TRUE(disk.holds(1));
  EXPECT_FALSE(ready.isSet()) << "no write is done";
  auto other = SpoolQueue::create();
  EXPECT_TRUE(other->reserve(piece.size(), nullptr))
      << "a queue that waits for its own blocks holds up no other";
  other->reserve(0, nullptr);

  disk.open();
  ASSERT_TRUE(ready.wait()) << "called back once a block is written";
  ASSERT_TRUE(queue->write(file, piece.data(), piece.size()));
  queue->close(file);
  queue->reserve(0, nullptr);
  ASSERT_TRUE(finished(*queue));
  std::string expected;
  for (std::size_t i = 0; i <= written; ++i) expected += piece;
  EXPECT_TRUE(contentsOf(queue->release(file)) == expected);
  EXPECT_EQ(0u, SpoolQueue::allBlocks());
}

// All queues together hold at most kMaxAllBlocks; those that find none left get room in
// the order they asked for it, once written blocks go back.
TEST(SpoolQueue, AllQueuesHoldAtMostTheirBoundAndWaitersGetRoomInOrder) {
  SpoolFolder folder;
  StalledDisk disk;
  const std::size_t full = SpoolQueue::kMaxAllBlocks / SpoolQueue::kMaxBlocks;
  const std::string piece = patterned(kBlock, 2);
  std::vector<std::shared_ptr<SpoolQueue>> queues;
  for (std::size_t q = 0; q < full; ++q) {
    queues.push_back(SpoolQueue::create());
    const SpoolQueue::File file = queues[q]->open(folder.path);
    for (std::size_t b = 0; b < SpoolQueue::kMaxBlocks; ++b) {
      ASSERT_TRUE(queues[q]->reserve(piece.size(), nullptr)) << "queue " << q << ", block " << b;
      ASSERT_TRUE(queues[q]->write(file, piece.data(), piece.size()));
    }
  }
  EXPECT_EQ(SpoolQueue::kMaxAllBlocks, SpoolQueue::allBlocks());

  std::vector<std::shared_ptr<SpoolQueue>> waiters = {SpoolQueue::create(), SpoolQueue::create()};
  Signal served[2];
  for (int w = 0; w < 2; ++w)
    EXPECT_FALSE(waiters[w]->reserve(piece.size(), served[w].setter())) << "waiter " << w;
  EXPECT_EQ(SpoolQueue::kMaxAllBlocks, SpoolQueue::allBlocks());

  // One write at a time: each gives one block back, to the first waiter in line.
  disk.let(1);
  ASSERT_TRUE(served[0].wait());
  EXPECT_FALSE(served[1].isSet()) << "the second in line got the first block";
  disk.let(1);
  ASSERT_TRUE(served[1].wait());
  EXPECT_EQ(SpoolQueue::kMaxAllBlocks, SpoolQueue::allBlocks());
  disk.open();
  for (auto& queue : queues) {
    queue->discard();
    EXPECT_TRUE(finished(*queue));
  }
  for (auto& queue : waiters) queue->reserve(0, nullptr);
  EXPECT_EQ(0u, SpoolQueue::allBlocks());
}

// At most kMaxWriters threads write, each one queue at a time; every file of every queue
// arrives whole, and the threads end once idle.
TEST(SpoolQueue, AtMostItsThreadsWriteAndEveryQueuesFilesArriveWhole) {
  SpoolFolder folder;
  const std::size_t count = SpoolQueue::kMaxWriters + 2;
  std::vector<std::shared_ptr<SpoolQueue>> queues;
  std::vector<std::vector<SpoolQueue::File>> files(count);
  std::vector<std::vector<std::string>> expected(count);
  {
    StalledDisk disk;
    for (std::size_t q = 0; q < count; ++q) {
      queues.push_back(SpoolQueue::create());
      for (unsigned f = 0; f < 2; ++f) {
        files[q].push_back(queues[q]->open(folder.path));
        expected[q].push_back(patterned(kBlock / 3 + q * 1000 + f, static_cast<unsigned>(q + f)));
        ASSERT_TRUE(queues[q]->reserve(expected[q][f].size(), nullptr));
        ASSERT_TRUE(queues[q]->write(files[q][f], expected[q][f].data(), expected[q][f].size()));
        queues[q]->close(files[q][f]);
      }
      queues[q]->reserve(0, nullptr);
    }
    ASSERT_TRUE(disk.holds(SpoolQueue::kMaxWriters));
    EXPECT_EQ(SpoolQueue::kMaxWriters, SpoolQueue::writers());
  }
  for (std::size_t q = 0; q < count; ++q) {
    ASSERT_TRUE(finished(*queues[q])) << "queue " << q;
    for (unsigned f = 0; f < 2; ++f)
      EXPECT_TRUE(contentsOf(queues[q]->release(files[q][f])) == expected[q][f])
          << "queue " << q << ", file " << f;
  }
  EXPECT_TRUE(eventually([] { return SpoolQueue::writers() == 0; }));
}

// A file that cannot be made, or a write that fails (the disk fills): a later write fails,
// the queue says why, and no file is handed over or left.
TEST(SpoolQueue, AFileThatCannotBeMadeOrWrittenFailsTheQueueAndLeavesNothing) {
  struct Case {
    const char* what;
    bool missingFolder;  // else the disk fills at the first write
    const char* error;
  };
  for (const Case c : {Case{"no folder", true, "cannot make a spool file"},
                       Case{"a full disk", false, "cannot write the spool file "}}) {
    SCOPED_TRACE(c.what);
    SpoolFolder folder;
    // The disk fills: the spool file's descriptor is pointed at /dev/full before the write.
    Wt::Http::detail::setSpoolWriteHookForTests([&folder] {
      for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).parent_path() != folder.path) continue;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ::dup2(full, std::stoi(entry.path().filename().string()));
        ::close(full);
      }
    });
    auto queue = SpoolQueue::create();
    const SpoolQueue::File file =
        queue->open(c.missingFolder ? folder.path + "/none" : folder.path);
    const std::string piece = patterned(1000, 3);
    ASSERT_TRUE(queue->reserve(piece.size(), nullptr));
    ASSERT_TRUE(queue->write(file, piece.data(), piece.size()));
    queue->close(file);
    EXPECT_TRUE(finished(*queue));
    Wt::Http::detail::setSpoolWriteHookForTests(nullptr);
    EXPECT_TRUE(queue->failed());
    EXPECT_NE(std::string::npos, queue->error().find(c.error)) << queue->error();
    if (!c.missingFolder) {  // the file, and the errno's text
      EXPECT_NE(std::string::npos, queue->error().find(folder.path + "/korvel-upload-"));
      EXPECT_TRUE(queue->error().ends_with(": No space left on device")) << queue->error();
    }
    EXPECT_FALSE(queue->write(file, piece.data(), piece.size())) << "a write after it fails";
    EXPECT_EQ("", queue->release(file));
    EXPECT_EQ(0u, folder.files());
    queue->reserve(0, nullptr);
    EXPECT_EQ(0u, SpoolQueue::allBlocks());
  }
}

// An upload cut short: what is queued and not being written is dropped at once (its blocks
// with it), a wait for room ends without its call, and every file not handed over goes.
TEST(SpoolQueue, DiscardedWhileTheDiskHoldsAWriteDropsTheRestAndLeavesNoFile) {
  SpoolFolder folder;
  auto queue = SpoolQueue::create();
  const std::string piece = patterned(kBlock, 4);
  const SpoolQueue::File kept = queue->open(folder.path);
  queue->close(kept);
  ASSERT_TRUE(finished(*queue));
  const std::string keptPath = queue->release(kept);
  Signal called;
  {
    StalledDisk disk;
    const SpoolQueue::File file = queue->open(folder.path);
    while (queue->reserve(piece.size(), called.setter()))
      ASSERT_TRUE(queue->write(file, piece.data(), piece.size()));
    ASSERT_TRUE(disk.holds(1));
    queue->discard();
    EXPECT_EQ(1u, queue->blocks()) << "only the block being written is left";
    EXPECT_FALSE(queue->write(file, piece.data(), piece.size()));
  }
  EXPECT_TRUE(finished(*queue));
  EXPECT_FALSE(called.isSet());
  EXPECT_EQ(0u, SpoolQueue::allBlocks());
  EXPECT_EQ(1u, folder.files()) << "the file handed over stays";
  EXPECT_EQ("", contentsOf(keptPath));
}

}  // namespace
