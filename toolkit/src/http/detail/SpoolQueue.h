// An upload's spooled files, made, written, closed and removed by the spool's own threads, so
// that the connection reading the upload never waits on the disk: it copies each piece into
// memory and goes on. What is copied and not yet written is bounded, per upload and in all;
// the connection holds room before it reads, and when there is none it stops reading until
// the spool calls it back.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Wt::Http::detail {

class SpoolFile;

/// One upload's files, in the order its body brings them. Its owner (one thread at a time:
/// the connection's, then the worker that finishes the upload) only copies bytes into
/// memory blocks and queues what is to be done; the spool's threads do it, in order, each
/// serving one queue at a time. No member waits on the disk or on a spool thread.
///
/// The bytes wait in blocks of kBlockSize, packed one file after the other. A queue holds at
/// most kMaxBlocks of them and all queues of the process kMaxAllBlocks: reserve() takes the
/// blocks a write will need beforehand, or says that there is no room and calls back once it
/// has been made. A block goes back once its bytes are written.
class SpoolQueue : public std::enable_shared_from_this<SpoolQueue> {
 public:
  static constexpr std::size_t kBlockSize = 256 << 10;
  /// The blocks one queue may hold (an upload's 2 MiB).
  static constexpr std::size_t kMaxBlocks = 8;
  /// The blocks all queues of the process may hold (8 MiB).
  static constexpr std::size_t kMaxAllBlocks = 32;
  /// The spool's threads: each writes one queue at a time; they end when idle for a while.
  static constexpr std::size_t kMaxWriters = 4;

  /// A file of the queue, numbered from 0 in the order opened.
  using File = std::size_t;

  static std::shared_ptr<SpoolQueue> create();
  /// Gives back the blocks it holds. Files still made are closed and removed here, on the
  /// caller's thread: discard() first leaves that to the spool's threads.
  ~SpoolQueue();
  SpoolQueue(const SpoolQueue&) = delete;
  SpoolQueue& operator=(const SpoolQueue&) = delete;

  /// Queues the making of a new file under directory (empty: spoolDirectory(), as the spool's
  /// thread finds it).
  File open(std::string directory = std::string());

  /// Holds room for the next size bytes written (what was held before and not written is
  /// given back); true when it is held now. False: nothing may be written until ready is
  /// called (once, from whichever thread made the room, perhaps before this returns), by
  /// which time it is held. Queues waiting for room get it in the order they asked.
  bool reserve(std::size_t size, std::function<void()> ready);

  /// Copies bytes to be appended to file; false once a file could not be made or written (or
  /// after discard()). Bytes past what was reserved are taken too, past the bounds.
  bool write(File file, const char* data, std::size_t size);
  /// Queues closing file: it is complete.
  void close(File file);
  /// Queues removing file.
  void remove(File file);
  /// Nothing more is written: what is queued and not being written is dropped, the room held
  /// is given back, a wait for room ends without its call, and every file not taken by
  /// release() is queued to be removed.
  void discard();

  /// True when everything queued is done; else done is called (once, from a spool thread)
  /// when it is, replacing a done given before.
  bool whenDone(std::function<void()> done);
  /// Once done: hands file's path over (the file stays, the queue no longer removes it).
  /// Empty when it could not be made or written, or was removed.
  std::string release(File file);
  /// Whether a file could not be made or written.
  bool failed() const;
  /// Why it failed ("" when it did not).
  std::string error() const;

  /// Returns the blocks this queue holds now.
  std::size_t blocks() const;
  /// Returns the blocks all queues hold now.
  static std::size_t allBlocks();
  /// Returns the spool's threads running now.
  static std::size_t writers();

 private:
  friend struct Spool;
  struct Block;
  struct Op;
  struct FileState;

  SpoolQueue();

  enum class Hold { Held, OwnBound, AllBound };

  // All of these hold the spool's mutex.
  Hold hold(std::size_t size, bool mayTake);
  void giveBack(std::size_t blocks);
  void unpin();
  void drop(Block* block);
  void dropQueuedWrites();
  void fail(std::string why);
  void stopWaiting(bool call);
  void schedule();

  std::deque<Op> ops_;           // in order; the front one is being done while busy_
  std::deque<FileState> files_;  // by File (a deque: a spool thread holds one meanwhile)
  std::list<Block> blockList_;   // alive: being filled, or with bytes still to write
  Block* filling_ = nullptr;     // the one written into next, while alive
  bool pinned_ = false;          // filling_ is kept for the owner's next bytes
  std::size_t spare_ = 0;        // blocks reserved, none of them begun yet
  std::size_t held_ = 0;         // alive blocks and spare ones
  std::size_t waitingFor_ = 0;   // the size a waiting reserve() asked room for
  std::function<void()> ready_;  // its call
  bool waiting_ = false;         // in the spool's list of queues waiting for room
  bool wantsAll_ = false;        // waiting, for room in all (not for its own blocks)
  std::function<void()> done_;   // whenDone()'s
  bool busy_ = false;            // a spool thread does ops_.front()
  bool runnable_ = false;        // in the spool's list of queues with work
  bool discarded_ = false;
  std::string error_;  // the first failure
};

}  // namespace Wt::Http::detail
