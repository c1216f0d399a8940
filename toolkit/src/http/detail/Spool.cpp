#include "http/detail/Spool.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/detail/utf8.h"

namespace Wt::Http {

struct UploadedFile::Impl {
  std::string spoolName, clientFileName, contentType;
  bool owned = false;  // the toolkit removes the file
  std::atomic<bool> stolen{false};
  std::once_flag removed;
  std::once_flag released;
  detail::SpoolCharge charge;  // the file's share of its session's budget

  void remove() {
    if (owned && !stolen.load()) std::call_once(removed, [this] { ::unlink(spoolName.c_str()); });
    release();
  }
  // The file is gone, or no longer the toolkit's: it counts against nothing.
  void release() {
    std::call_once(released, [this] { charge.giveBack(); });
  }
  ~Impl() { remove(); }
};

UploadedFile::UploadedFile() : impl_(std::make_shared<Impl>()) {}

UploadedFile::UploadedFile(const std::string& spoolName, const std::string& clientFileName,
                           const std::string& contentType)
    : impl_(std::make_shared<Impl>()) {
  impl_->spoolName = spoolName;
  impl_->clientFileName = clientFileName;
  impl_->contentType = contentType;
}

UploadedFile::UploadedFile(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

const std::string& UploadedFile::spoolFileName() const { return impl_->spoolName; }
const std::string& UploadedFile::clientFileName() const { return impl_->clientFileName; }
const std::string& UploadedFile::contentType() const { return impl_->contentType; }
void UploadedFile::stealSpoolFile() const {
  impl_->stolen.store(true);
  impl_->release();
}
bool UploadedFile::isStolen() const { return impl_->stolen.load(); }

namespace detail {

SpoolCharge SpoolBudget::takeFile(const std::shared_ptr<SpoolBudget>& budget) {
  std::size_t files = budget->files_.load();
  do {
    if (files >= budget->maxFiles_) return SpoolCharge();
  } while (!budget->files_.compare_exchange_weak(files, files + 1));
  return SpoolCharge(budget);
}

bool SpoolBudget::takeBytes(std::uint64_t size) {
  std::uint64_t bytes = bytes_.load();
  do {
    if (size > maxBytes_ || bytes > maxBytes_ - size) return false;
  } while (!bytes_.compare_exchange_weak(bytes, bytes + size));
  return true;
}

SpoolCharge::SpoolCharge(SpoolCharge&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

SpoolCharge& SpoolCharge::operator=(SpoolCharge&& other) noexcept {
  if (this != &other) {
    giveBack();
    budget_ = std::move(other.budget_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

bool SpoolCharge::add(std::uint64_t size) {
  if (!budget_) return true;
  if (!budget_->takeBytes(size)) return false;
  bytes_ += size;
  return true;
}

void SpoolCharge::giveBack() {
  if (!budget_) return;
  budget_->bytes_.fetch_sub(std::exchange(bytes_, 0));
  budget_->files_.fetch_sub(1);
  budget_.reset();
}

UploadedFile UploadedFileAccess::adopt(std::string path, std::string clientFileName,
                                       std::string contentType, SpoolCharge charge) {
  auto impl = std::make_shared<UploadedFile::Impl>();
  impl->spoolName = std::move(path);
  // Text of the request, like any other: what a handler reads is well-formed.
  impl->clientFileName = Wt::detail::repairUtf8(clientFileName);
  impl->contentType = Wt::detail::repairUtf8(contentType);
  impl->owned = true;
  impl->charge = std::move(charge);
  return UploadedFile(std::move(impl));
}

void UploadedFileAccess::removeSpooled(const UploadedFile& file) { file.impl_->remove(); }

std::string spoolDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  struct stat info;
  if (tmp && tmp[0] == '/' && ::stat(tmp, &info) == 0 && S_ISDIR(info.st_mode)) return tmp;
  return "/tmp";
}

std::unique_ptr<SpoolFile> SpoolFile::create(const std::string& directory, std::string& error) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::array<unsigned char, 16> raw;
    std::size_t filled = 0;
    while (filled < raw.size()) {
      const ssize_t n = ::getrandom(raw.data() + filled, raw.size() - filled, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "no random source";
        return nullptr;
      }
      filled += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += "korvel-upload-";
    for (unsigned char byte : raw) {
      path += kHex[byte >> 4];
      path += kHex[byte & 15];
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return std::unique_ptr<SpoolFile>(new SpoolFile(std::move(path), fd));
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return nullptr;
    }
  }
  error = "no free name";
  return nullptr;
}

namespace {

std::atomic<std::size_t> runningWriters{0};

bool takeWriterSlot() {
  std::size_t running = runningWriters.load();
  do {
    if (running >= SpoolFile::kMaxWriters) return false;
  } while (!runningWriters.compare_exchange_weak(running, running + 1));
  return true;
}

// Writes all of it; 0, or the errno of the failure.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// The thread that writes one file, and the queue of copies between it and the caller. The
// caller fills one buffer at a time and queues it once full; the thread writes them in order
// and gives them back to be filled again. Only the caller waits on the thread (for a buffer,
// or for the end), never the other way round.
class SpoolFile::Writer {
 public:
  static constexpr std::size_t kBufferSize = 256 << 10;
  static constexpr std::size_t kBuffers = 8;  // being filled, queued and being written

  // Holds one of the process's writer slots, taken by the caller; gives it back once joined.
  explicit Writer(int fd) : fd_(fd) {
    thread_ = std::thread([this] { run(); });
  }

  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_.notify_one();
    thread_.join();
    runningWriters.fetch_sub(1);
  }

  // Takes a copy of the bytes; false once a write has failed.
  bool put(const char* data, std::size_t size) {
    if (failed_.load(std::memory_order_relaxed)) return false;
    while (size > 0) {
      if (!filling_.data && !takeBuffer()) return false;
      const std::size_t n = std::min(size, kBufferSize - filling_.size);
      std::memcpy(filling_.data.get() + filling_.size, data, n);
      filling_.size += n;
      data += n;
      size -= n;
      if (filling_.size == kBufferSize && !send()) return false;
    }
    return true;
  }

  // The errno of the write that failed, 0 while none has.
  int error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

  // Waits until every byte taken is written; false when a write failed.
  bool finish() {
    if (filling_.size > 0 && !send()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return error_ != 0 || (queue_.empty() && !writing_); });
    return error_ == 0;
  }

 private:
  struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };

  // Queues the buffer being filled.
  bool send() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (error_) return false;
      queue_.push_back(std::exchange(filling_, Buffer()));
    }
    work_.notify_one();
    return true;
  }

  // A buffer to fill: a free one, a new one while fewer than kBuffers exist, or else the
  // next one the thread is done with.
  bool takeBuffer() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return error_ != 0 || !free_.empty() || made_ < kBuffers; });
    if (error_) return false;
    if (!free_.empty()) {
      filling_ = std::move(free_.back());
      free_.pop_back();
    } else {
      filling_.data = std::make_unique_for_overwrite<char[]>(kBufferSize);
      ++made_;
    }
    filling_.size = 0;
    return true;
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Buffer piece = std::move(queue_.front());
      queue_.pop_front();
      writing_ = true;
      lock.unlock();
      const int error = writeAll(fd_, piece.data.get(), piece.size);
      lock.lock();
      writing_ = false;
      free_.push_back(std::move(piece));
      if (error) {
        error_ = error;
        failed_.store(true, std::memory_order_relaxed);
        queue_.clear();  // nothing after a failed write is written
      }
      changed_.notify_one();
      if (error) return;
    }
  }

  const int fd_;
  Buffer filling_;  // the caller's only
  std::mutex mutex_;
  std::condition_variable work_;     // the thread waits for a queued buffer, or the stop
  std::condition_variable changed_;  // the caller waits for a free buffer, or the end
  std::deque<Buffer> queue_;         // full, in the order written
  std::vector<Buffer> free_;         // written, to be filled again
  std::size_t made_ = 0;
  bool writing_ = false;
  bool stop_ = false;
  int error_ = 0;                    // the errno of a failed write
  std::atomic<bool> failed_{false};  // error_ is set: the caller's next put() sees it unlocked
  std::thread thread_;
};

SpoolFile::SpoolFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

SpoolFile::~SpoolFile() {
  writer_.reset();
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::size_t SpoolFile::writers() { return runningWriters.load(); }

bool SpoolFile::write(const char* data, std::size_t size) {
  if (failed_ || fd_ < 0) return false;
  // A file that has passed the threshold is taking its bytes in many pieces: a thread of
  // its own writes the rest, if one may run.
  if (!writer_ && size_ >= kWriteBehindAfter && takeWriterSlot()) {
    try {
      writer_ = std::make_unique<Writer>(fd_);
    } catch (...) {
      runningWriters.fetch_sub(1);  // no thread: written here, as before
    }
  }
  const int error =
      writer_ ? (writer_->put(data, size) ? 0 : writer_->error()) : writeAll(fd_, data, size);
  if (error) {
    error_ = error;
    return failed_ = true, false;
  }
  size_ += size;
  return true;
}

std::string SpoolFile::release() {
  bool written = !failed_;
  if (writer_) {
    if (!writer_->finish()) {
      written = false;
      if (!error_) error_ = writer_->error();
    }
    writer_.reset();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!written) {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    return std::string();
  }
  return std::exchange(path_, std::string());
}

}  // namespace detail
}  // namespace Wt::Http
