// Spooling uploaded bytes to temporary files: a file made with a random name (from the OS
// random source, never from anything the client sent) under the temporary directory, mode
// 0600, opened exclusively; the budget of what one owner (a session) keeps spooled; and the
// toolkit's side of UploadedFile (records that own their spooled file, and removing it).
#pragma once

#include <Wt/Http/Request.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Wt::Http::detail {

/// The directory spooled files go to: $TMPDIR when it is an absolute path to a directory,
/// else /tmp.
std::string spoolDirectory();

/// One temporary file being written. Removed on destruction unless released.
///
/// A file written in many pieces (an upload as it arrives) is written by the caller until it
/// holds kWriteBehindAfter bytes; from then on, while fewer than kMaxWriters such files do
/// so in the process, by a thread of the file's own, fed through a bounded queue of copies,
/// so that the caller goes on reading while the bytes go to disk. The caller waits only
/// when the queue is full. A failed write is reported by the next write() or by release().
class SpoolFile {
 public:
  /// Past this many bytes, the next pieces go to the file's writer thread.
  static constexpr std::size_t kWriteBehindAfter = 1 << 20;
  /// At most this many files of the process have a writer thread at once; others are
  /// written by their callers.
  static constexpr std::size_t kMaxWriters = 4;

  /// Creates a new file under directory; null (and error set) when it cannot be made.
  static std::unique_ptr<SpoolFile> create(const std::string& directory, std::string& error);
  /// Stops the writer thread, if any (what it still holds is dropped), and removes the file
  /// unless it was released.
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  /// Appends bytes; false when this write or an earlier one failed (disk full).
  bool write(const char* data, std::size_t size);
  /// Waits until every byte taken is in the file, closes it and hands its path over: the
  /// file stays. Empty, and the file removed, when a write failed.
  std::string release();
  /// Returns the file's path (empty once released).
  const std::string& path() const { return path_; }
  /// Returns the errno of the write that failed (ENOSPC for a full disk), 0 while none has.
  int error() const { return error_; }
  /// Returns the number of bytes taken (written, or queued to be).
  std::size_t size() const { return size_; }

  /// Returns the number of writer threads of the process's files running now.
  static std::size_t writers();

 private:
  class Writer;
  SpoolFile(std::string path, int fd);

  std::string path_;
  int fd_ = -1;
  std::size_t size_ = 0;
  bool failed_ = false;             // a write by the caller failed
  int error_ = 0;                   // the errno of the failed write, the caller's or the writer's
  std::unique_ptr<Writer> writer_;  // once the file has a thread writing it
};

class SpoolCharge;

/// What the spooled files of one owner may hold at once: a number of files and of bytes.
/// Every member may be called from any thread.
class SpoolBudget {
 public:
  SpoolBudget(std::size_t maxFiles, std::uint64_t maxBytes)
      : maxFiles_(maxFiles), maxBytes_(maxBytes) {}

  /// A charge of one more file (of no bytes yet); empty when maxFiles are charged already.
  static SpoolCharge takeFile(const std::shared_ptr<SpoolBudget>& budget);

  /// Returns the files charged now.
  std::size_t files() const { return files_.load(); }
  /// Returns the bytes charged now.
  std::uint64_t bytes() const { return bytes_.load(); }
  std::size_t maxFiles() const { return maxFiles_; }
  std::uint64_t maxBytes() const { return maxBytes_; }

 private:
  friend class SpoolCharge;
  bool takeBytes(std::uint64_t size);

  const std::size_t maxFiles_;
  const std::uint64_t maxBytes_;
  std::atomic<std::size_t> files_{0};
  std::atomic<std::uint64_t> bytes_{0};
};

/// One spooled file's share of a budget: the file and the bytes added, given back when the
/// charge is destroyed (with the file's record) or given back early. Empty: counts nothing.
class SpoolCharge {
 public:
  SpoolCharge() = default;
  SpoolCharge(SpoolCharge&& other) noexcept;
  SpoolCharge& operator=(SpoolCharge&& other) noexcept;
  ~SpoolCharge() { giveBack(); }

  /// Whether it counts against a budget.
  explicit operator bool() const { return budget_ != nullptr; }
  /// Charges size more bytes; false, and nothing charged, past the budget (an empty charge
  /// takes any).
  bool add(std::uint64_t size);
  /// Gives the file and its bytes back now.
  void giveBack();

 private:
  friend class SpoolBudget;
  explicit SpoolCharge(std::shared_ptr<SpoolBudget> budget) : budget_(std::move(budget)) {}

  std::shared_ptr<SpoolBudget> budget_;
  std::uint64_t bytes_ = 0;
};

/// The toolkit's door to UploadedFile.
struct UploadedFileAccess {
  /// A record that owns the spooled file at path: removed with the last record, or by
  /// removeSpooled(), unless stolen. The names are the client's, repaired to UTF-8; the
  /// charge is given back once the file is removed or stolen.
  static UploadedFile adopt(std::string path, std::string clientFileName, std::string contentType,
                            SpoolCharge charge = SpoolCharge());
  /// Removes the record's spooled file now, unless it is stolen or not the toolkit's.
  static void removeSpooled(const UploadedFile& file);
};

}  // namespace Wt::Http::detail
