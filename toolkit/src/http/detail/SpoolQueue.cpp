#include "http/detail/SpoolQueue.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/detail/log.h"
#include "http/detail/Spool.h"

namespace Wt::Http::detail {

struct SpoolQueue::Block {
  std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(kBlockSize);
  std::size_t used = 0;  // claimed by the owner: copied, or being copied
  int refs = 0;          // its queued writes, and the owner's pin
};

struct SpoolQueue::Op {
  enum class Kind { Open, Write, Close, Remove };
  Op(Kind kind, File file) : kind(kind), file(file) {}
  Op(File file, Block* block, std::size_t offset, std::size_t size)
      : kind(Kind::Write), file(file), block(block), offset(offset), size(size) {}

  Kind kind;
  File file;
  Block* block = nullptr;  // a write's bytes: [offset, offset + size) of block
  std::size_t offset = 0;
  std::size_t size = 0;
  std::string directory;  // an open's
  bool taken = false;     // a spool thread does it: a write is no longer extended
};

struct SpoolQueue::FileState {
  std::unique_ptr<SpoolFile> file;  // made and not closed: only the thread serving the queue
  std::string path;                 // closed and complete, until handed over or removed
  bool gone = false;                // handed over or to be removed
};

// The spool's threads and what they share: the queues with work, those waiting for room and
// the count of blocks. Never destroyed: its threads may still run at exit.
struct Spool {
  static constexpr auto kIdle = std::chrono::milliseconds(100);  // before a thread ends

  static Spool& instance() {
    static Spool* spool = new Spool;
    return *spool;
  }

  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::shared_ptr<SpoolQueue>> runnable;  // with work, served by no thread
  std::deque<std::shared_ptr<SpoolQueue>> waiting;   // for room, in the order they asked
  std::size_t threads = 0;                           // running
  std::size_t serving = 0;                           // of them, doing a queue's work
  std::size_t blocks = 0;                            // held by all queues

  // Left to do once the mutex is let go: calls to make, and what is freed (a queue's
  // destructor takes the mutex; freeing a block may unmap it).
  std::vector<std::function<void()>> calls;
  std::vector<std::function<void()>> droppedCalls;
  std::vector<std::unique_ptr<char[]>> freed;
  std::vector<std::shared_ptr<SpoolQueue>> dropped;

  // Gives the room made to the queues waiting for it: in order, but past one that waits for
  // its own blocks to be written.
  void serveWaiting() {
    for (auto it = waiting.begin(); it != waiting.end();) {
      SpoolQueue& queue = **it;
      const SpoolQueue::Hold held = queue.hold(queue.waitingFor_, true);
      queue.wantsAll_ = held == SpoolQueue::Hold::AllBound;
      if (queue.wantsAll_) break;
      if (held == SpoolQueue::Hold::OwnBound) {
        ++it;
        continue;
      }
      queue.waiting_ = false;
      calls.push_back(std::move(queue.ready_));
      dropped.push_back(std::move(*it));
      it = waiting.erase(it);
    }
  }

  // Lets the mutex go to make the calls and free what is to be freed; takes it back.
  void settle(std::unique_lock<std::mutex>& lock) {
    serveWaiting();
    auto toCall = std::exchange(calls, {});
    auto toDrop = std::exchange(droppedCalls, {});
    auto toFree = std::exchange(freed, {});
    auto queues = std::exchange(dropped, {});
    lock.unlock();
    for (auto& call : toCall) {
      if (!call) continue;
      try {
        call();
      } catch (const std::exception& e) {
        Wt::detail::logError(std::string("a spool call failed: ") + e.what());
      }
    }
    toCall.clear();
    toDrop.clear();
    toFree.clear();
    queues.clear();
    lock.lock();
  }

  // A queue has become runnable: a thread takes it, a new one if none is free.
  void wake() {
    if (runnable.size() > threads - serving && threads < SpoolQueue::kMaxWriters) {
      try {
        std::thread([this] { run(); }).detach();
        ++threads;
      } catch (const std::exception& e) {
        Wt::detail::logError(std::string("cannot start a spool thread: ") + e.what());
      }
    }
    work.notify_one();
  }

  struct Task;
  void run();
};

namespace {

// The spool's mutex, held for one member of a queue; what that member left to do happens once
// it is let go.
class Section {
 public:
  Section() : spool_(Spool::instance()), lock_(spool_.mutex) {}
  ~Section() { spool_.settle(lock_); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

 private:
  Spool& spool_;
  std::unique_lock<std::mutex> lock_;
};

std::string messageOf(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

// One op as a spool thread does it, with the mutex let go: what it needs is copied out first,
// and what it brings put back after.
struct Spool::Task {
  explicit Task(const SpoolQueue::Op& op) : op(op) {}

  SpoolQueue::Op op;
  const char* bytes = nullptr;
  std::unique_ptr<SpoolFile>* file = nullptr;  // the file's, which only this thread touches
  std::string path;                            // a removed file's, when it was closed
  std::unique_ptr<SpoolFile> made;             // an open's
  std::string closedPath;                      // a close's
  std::string error;

  void perform() {
    using Kind = SpoolQueue::Op::Kind;
    switch (op.kind) {
      case Kind::Open: {
        made = SpoolFile::create(op.directory.empty() ? spoolDirectory() : op.directory, error);
        if (!made) error = "cannot make a spool file: " + error;
        break;
      }
      case Kind::Write:
        if (*file && !(*file)->write(bytes, op.size))
          error =
              "cannot write the spool file " + (*file)->path() + ": " + messageOf((*file)->error());
        break;
      case Kind::Close:
        if (*file) closedPath = (*file)->release();
        file->reset();
        break;
      case Kind::Remove:
        file->reset();
        if (!path.empty()) ::unlink(path.c_str());
        break;
    }
  }
};

void Spool::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    if (runnable.empty() && !work.wait_for(lock, kIdle, [this] { return !runnable.empty(); })) {
      --threads;
      return;
    }
    std::shared_ptr<SpoolQueue> queue = std::move(runnable.front());
    runnable.pop_front();
    ++serving;
    queue->runnable_ = false;
    queue->busy_ = true;
    SpoolQueue::Op& op = queue->ops_.front();
    op.taken = true;
    Task task(op);
    SpoolQueue::FileState& file = queue->files_[op.file];
    task.file = &file.file;
    if (op.kind == SpoolQueue::Op::Kind::Write) task.bytes = op.block->data.get() + op.offset;
    if (op.kind == SpoolQueue::Op::Kind::Remove) task.path = std::exchange(file.path, {});

    lock.unlock();
    task.perform();
    lock.lock();

    switch (task.op.kind) {
      case SpoolQueue::Op::Kind::Open:
        if (task.made) file.file = std::move(task.made);
        break;
      case SpoolQueue::Op::Kind::Write:
        queue->drop(task.op.block);
        break;
      case SpoolQueue::Op::Kind::Close:
        file.path = std::move(task.closedPath);
        break;
      case SpoolQueue::Op::Kind::Remove:
        break;
    }
    queue->ops_.pop_front();
    if (!task.error.empty()) queue->fail(std::move(task.error));
    queue->busy_ = false;
    --serving;
    if (!queue->ops_.empty()) {
      queue->runnable_ = true;
      runnable.push_back(queue);
    } else if (queue->done_) {
      calls.push_back(std::exchange(queue->done_, nullptr));
    }
    dropped.push_back(std::move(queue));
    settle(lock);
  }
}

std::shared_ptr<SpoolQueue> SpoolQueue::create() {
  return std::shared_ptr<SpoolQueue>(new SpoolQueue());
}

SpoolQueue::SpoolQueue() = default;

SpoolQueue::~SpoolQueue() {
  {
    Section section;
    Spool& spool = Spool::instance();
    spool.blocks -= held_;
    for (Block& block : blockList_) spool.freed.push_back(std::move(block.data));
    spool.droppedCalls.push_back(std::move(ready_));
    spool.droppedCalls.push_back(std::move(done_));
  }
  for (FileState& state : files_)
    if (!state.gone && !state.path.empty()) ::unlink(state.path.c_str());
}

SpoolQueue::File SpoolQueue::open(std::string directory) {
  Section section;
  const File file = files_.size();
  files_.emplace_back();
  if (discarded_) {
    files_.back().gone = true;
    return file;
  }
  ops_.emplace_back(Op::Kind::Open, file);
  ops_.back().directory = std::move(directory);
  schedule();
  return file;
}

bool SpoolQueue::reserve(std::size_t size, std::function<void()> ready) {
  Section section;
  Spool& spool = Spool::instance();
  stopWaiting(false);
  // Nothing more is written once discarded or failed: nothing is held for it.
  if (size == 0 || discarded_ || !error_.empty()) {
    unpin();
    giveBack(spare_);
    return true;
  }
  // Behind the queues that wait for room in all; not behind one that waits for its own
  // blocks to be written.
  const bool behind = std::any_of(spool.waiting.begin(), spool.waiting.end(),
                                  [](const auto& queue) { return queue->wantsAll_; });
  const Hold held = hold(size, !behind);
  if (held == Hold::Held) return true;
  // It waits holding nothing that needs this upload to move: the spare blocks go back, and
  // the block being filled is left to the spool's threads, which free it once written.
  unpin();
  giveBack(spare_);
  waitingFor_ = size;
  ready_ = std::move(ready);
  waiting_ = true;
  wantsAll_ = held == Hold::AllBound;
  spool.waiting.push_back(shared_from_this());
  return false;
}

SpoolQueue::Hold SpoolQueue::hold(std::size_t size, bool mayTake) {
  Spool& spool = Spool::instance();
  const bool wasPinned = pinned_;
  if (filling_ && !pinned_) {
    ++filling_->refs;
    pinned_ = true;
  }
  const std::size_t room = filling_ ? kBlockSize - filling_->used : 0;
  const std::size_t need = size > room ? (size - room + kBlockSize - 1) / kBlockSize : 0;
  if (need <= spare_) {
    giveBack(spare_ - need);
    return Hold::Held;
  }
  const std::size_t more = need - spare_;
  Hold result = Hold::Held;
  if (held_ + more > kMaxBlocks)
    result = Hold::OwnBound;
  else if (!mayTake || spool.blocks + more > kMaxAllBlocks)
    result = Hold::AllBound;
  if (result != Hold::Held) {
    if (!wasPinned) unpin();
    return result;
  }
  spare_ += more;
  held_ += more;
  spool.blocks += more;
  return Hold::Held;
}

void SpoolQueue::giveBack(std::size_t blocks) {
  spare_ -= blocks;
  held_ -= blocks;
  Spool::instance().blocks -= blocks;
}

void SpoolQueue::unpin() {
  if (!pinned_) return;
  pinned_ = false;
  drop(filling_);
}

void SpoolQueue::drop(Block* block) {
  if (--block->refs > 0) return;
  if (filling_ == block) filling_ = nullptr;
  Spool& spool = Spool::instance();
  const auto it =
      std::find_if(blockList_.begin(), blockList_.end(), [block](Block& b) { return &b == block; });
  spool.freed.push_back(std::move(it->data));
  blockList_.erase(it);
  --held_;
  --spool.blocks;
}

void SpoolQueue::dropQueuedWrites() {
  std::deque<Op> kept;
  for (Op& op : ops_) {
    if (op.kind == Op::Kind::Write && !op.taken)
      drop(op.block);
    else
      kept.push_back(std::move(op));
  }
  ops_.swap(kept);
}

void SpoolQueue::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  dropQueuedWrites();  // nothing after a failure is written
  stopWaiting(true);   // its next write fails: that needs no room
}

void SpoolQueue::stopWaiting(bool call) {
  if (!waiting_) return;
  Spool& spool = Spool::instance();
  const auto it = std::find_if(spool.waiting.begin(), spool.waiting.end(),
                               [this](const auto& queue) { return queue.get() == this; });
  spool.dropped.push_back(std::move(*it));
  spool.waiting.erase(it);
  waiting_ = false;
  (call ? spool.calls : spool.droppedCalls).push_back(std::move(ready_));
}

void SpoolQueue::schedule() {
  if (busy_ || runnable_ || ops_.empty()) return;
  runnable_ = true;
  Spool& spool = Spool::instance();
  spool.runnable.push_back(shared_from_this());
  spool.wake();
}

bool SpoolQueue::write(File file, const char* data, std::size_t size) {
  while (size > 0) {
    Block* block = nullptr;
    std::size_t at = 0, n = 0;
    {
      Section section;
      if (discarded_ || !error_.empty()) return false;
      if (!filling_ || filling_->used == kBlockSize) {
        unpin();
        if (spare_ > 0) {
          --spare_;
        } else {  // past what was reserved: counted all the same
          ++held_;
          ++Spool::instance().blocks;
        }
        filling_ = &blockList_.emplace_back();
        filling_->refs = 1;
        pinned_ = true;
      } else if (!pinned_) {
        ++filling_->refs;
        pinned_ = true;
      }
      block = filling_;
      at = block->used;
      n = std::min(size, kBlockSize - at);
      block->used += n;
    }
    // The block is pinned, and no queued write covers these bytes yet.
    std::memcpy(block->data.get() + at, data, n);
    {
      Section section;
      if (!error_.empty()) return false;
      Op* last = ops_.empty() ? nullptr : &ops_.back();
      if (last && last->kind == Op::Kind::Write && !last->taken && last->file == file &&
          last->block == block && last->offset + last->size == at) {
        last->size += n;
      } else {
        ops_.emplace_back(file, block, at, n);
        ++block->refs;
        schedule();
      }
    }
    data += n;
    size -= n;
  }
  return true;
}

void SpoolQueue::close(File file) {
  Section section;
  if (discarded_) return;
  ops_.emplace_back(Op::Kind::Close, file);
  schedule();
}

void SpoolQueue::remove(File file) {
  Section section;
  if (files_[file].gone) return;
  files_[file].gone = true;
  ops_.emplace_back(Op::Kind::Remove, file);
  schedule();
}

void SpoolQueue::discard() {
  Section section;
  if (discarded_) return;
  discarded_ = true;
  dropQueuedWrites();
  unpin();
  giveBack(spare_);
  stopWaiting(false);
  for (File file = 0; file < files_.size(); ++file) {
    if (files_[file].gone) continue;
    files_[file].gone = true;
    ops_.emplace_back(Op::Kind::Remove, file);
  }
  schedule();
}

bool SpoolQueue::whenDone(std::function<void()> done) {
  Section section;
  if (ops_.empty() && !busy_) return true;
  Spool::instance().droppedCalls.push_back(std::exchange(done_, std::move(done)));
  return false;
}

std::string SpoolQueue::release(File file) {
  Section section;
  files_[file].gone = true;
  return std::exchange(files_[file].path, {});
}

bool SpoolQueue::failed() const {
  Section section;
  return !error_.empty();
}

std::string SpoolQueue::error() const {
  Section section;
  return error_;
}

std::size_t SpoolQueue::blocks() const {
  Section section;
  return held_;
}

std::size_t SpoolQueue::allBlocks() {
  Section section;
  return Spool::instance().blocks;
}

std::size_t SpoolQueue::writers() {
  Section section;
  return Spool::instance().threads;
}

}  // namespace Wt::Http::detail
