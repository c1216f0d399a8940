#include <Wt/WResource.h>

#include <atomic>
#include <string_view>
#include <utility>

namespace Wt {

namespace {

std::atomic<WResource::WaitHook> waitHook{nullptr};
std::atomic<WResource::UrlHook> urlHook{nullptr};
std::atomic<WResource::DeletedHook> deletedHook{nullptr};

// Internal paths are text; in a URL, everything but unreserved characters, sub-delimiters,
// ':', '@' and '/' is percent-encoded.
void appendEncodedPath(std::string& out, const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       std::string_view("-._~!$&'()*+,;=:@/").find(ch) != std::string_view::npos;
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
}

}  // namespace

WResource::WResource() { updateUrl(); }

WResource::~WResource() { beingDeleted(); }

void WResource::setWaitHook(WaitHook hook) noexcept { waitHook.store(hook); }

void WResource::setSessionHooks(UrlHook url, DeletedHook deleted) noexcept {
  urlHook.store(url);
  deletedHook.store(deleted);
}

void WResource::suggestFileName(const WString& name, ContentDisposition disposition) {
  std::lock_guard<std::mutex> lock(mutex_);
  suggestedFileName_ = name;
  dispositionType_ = disposition;
}

const WString& WResource::suggestedFileName() const { return suggestedFileName_; }

void WResource::setDispositionType(ContentDisposition disposition) {
  std::lock_guard<std::mutex> lock(mutex_);
  dispositionType_ = disposition;
}

ContentDisposition WResource::dispositionType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dispositionType_;
}

void WResource::setChanged() {
  ++version_;
  updateUrl();
  dataChanged_.emit();
}

void WResource::setInvalidAfterChanged(bool enabled) { invalidAfterChanged_ = enabled; }

bool WResource::invalidAfterChanged() const { return invalidAfterChanged_; }

void WResource::setInternalPath(const std::string& path) {
  internalPath_ = path;
  updateUrl();
}

std::string WResource::internalPath() const { return internalPath_; }

void WResource::setTakesUpdateLock(bool enabled) { takesUpdateLock_ = enabled; }

bool WResource::takesUpdateLock() const { return takesUpdateLock_; }

const std::string& WResource::generateUrl() {
  updateUrl();
  if (UrlHook hook = urlHook.load()) {
    std::string url = url_;
    if (hook(*this, url)) url_ = std::move(url);
  }
  return url_;
}

const std::string& WResource::url() const { return url_; }

unsigned WResource::version() const { return version_; }

Signal<>& WResource::dataChanged() { return dataChanged_; }

void WResource::handleAbort(const Http::Request&) {}

void WResource::updateUrl() {
  std::string url;
  if (!internalPath_.empty()) {
    std::size_t start = internalPath_.find_first_not_of('/');
    url = "/";
    if (start != std::string::npos) appendEncodedPath(url, internalPath_.substr(start));
    url += "?ver=";
  } else {
    url = "?request=resource&resource=" + id() + "&ver=";
  }
  url += std::to_string(version_);
  url_ = std::move(url);
}

bool WResource::enterRequest() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (refusing_) return false;
  ++running_;
  return true;
}

void WResource::leaveRequest() {
  // Notify while holding the lock: once the waiter sees zero it may destroy the mutex.
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  idle_.notify_all();
}

void WResource::beingDeleted() {
  if (DeletedHook hook = deletedHook.load()) hook(*this);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    refusing_ = true;
    if (running_ == 0) return;
  }
  const std::function<void()> wait = [this] {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  };
  if (WaitHook hook = waitHook.load()) hook(wait);
  wait();  // returns at once after a hook that waited; never trust the memory to one that did not
}

}  // namespace Wt
