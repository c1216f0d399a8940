#include "http/detail/Spool.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include "core/detail/utf8.h"
#include "http/detail/SpoolTestHook.h"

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

std::mutex testHookMutex;
std::shared_ptr<const std::function<void()>> testHook;

void runTestHook() {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard<std::mutex> lock(testHookMutex);
    hook = testHook;
  }
  if (hook) (*hook)();
}

// Writes all of it; 0, or the errno of the failure.
int writeAll(int fd, const char* data, std::size_t size) {
  runTestHook();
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

void setSpoolWriteHookForTests(std::function<void()> hook) {
  auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
  std::lock_guard<std::mutex> lock(testHookMutex);
  testHook = std::move(shared);
}

SpoolFile::SpoolFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool SpoolFile::write(const char* data, std::size_t size) {
  if (error_ || fd_ < 0) return false;
  error_ = writeAll(fd_, data, size);
  if (error_) return false;
  size_ += size;
  return true;
}

std::string SpoolFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (error_) {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    return std::string();
  }
  return std::exchange(path_, std::string());
}

}  // namespace detail
}  // namespace Wt::Http
