// Wt::WResource: an object served over HTTP (an image, a download, a generated document), and
// ContentDisposition, the way it asks to be shown.
#pragma once

#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Wt {

namespace Http {
class Request;
class Response;
namespace detail {
struct ResourceAccess;
}  // namespace detail
}  // namespace Http

/// How the browser should present a resource (the Content-Disposition header).
enum class ContentDisposition {
  None = 0,        ///< no header: the browser decides
  Attachment = 1,  ///< save as a file
  Inline = 2       ///< show in the page or the browser
};

/// An object served over HTTP; subclasses write the response in handleRequest().
///
/// Requests are handled concurrently on server threads, outside the session lock unless
/// takesUpdateLock() is set, so a handler must not touch widgets. A subclass that owns data
/// its handler reads calls beingDeleted() first thing in its destructor.
class WResource : public WObject {
 public:
  /// Called by beingDeleted() with the function that blocks until no request runs; a hook
  /// calls it, doing what it must around the wait (a binding releases its interpreter lock).
  using WaitHook = void (*)(const std::function<void()>& wait);

  /// Creates a resource with no suggested file name.
  WResource();
  /// Waits for running requests (see beingDeleted()) and destroys the resource.
  ~WResource() override;

  /// Suggests a file name to save the data under, and how the browser should present it.
  void suggestFileName(const WString& name,
                       ContentDisposition disposition = ContentDisposition::Attachment);

  /// Returns the suggested file name (empty when none was suggested).
  const WString& suggestedFileName() const;

  /// Sets the Content-Disposition type, keeping the suggested file name.
  void setDispositionType(ContentDisposition disposition);

  /// Returns the Content-Disposition type (None until a file name or type is set).
  ContentDisposition dispositionType() const;

  /// Makes generateUrl() produce a new URL, so browsers reload the data, and emits dataChanged().
  void setChanged();

  /// Sets whether URLs of versions before a setChanged() stop serving ("page not found").
  void setInvalidAfterChanged(bool enabled);

  /// Returns whether URLs of earlier versions stop serving.
  bool invalidAfterChanged() const;

  /// Deploys the resource at a fixed internal path instead of a generated one.
  void setInternalPath(const std::string& path);

  /// Returns the internal path (empty when none is set).
  std::string internalPath() const;

  /// Sets whether handleRequest() runs holding the session's update lock.
  void setTakesUpdateLock(bool enabled);

  /// Returns whether handleRequest() runs holding the session's update lock (false by default).
  bool takesUpdateLock() const;

  /// Generates the URL of the current version and returns it (see url()).
  const std::string& generateUrl();

  /// Returns the URL of the current version.
  ///
  /// Without a session the URL is relative and has a version query that setChanged()
  /// increments: "/path?ver=N" for an internal path (percent-encoded, one leading '/'), else
  /// "?request=resource&resource=ID&ver=N" with ID the object's id(). A session prefixes it
  /// with the application's URL and its own parameters.
  const std::string& url() const;

  /// Returns the version that setChanged() increments (0 at first).
  unsigned version() const;

  /// Emitted by setChanged(): whoever shows the resource should fetch the new URL.
  Signal<>& dataChanged();

  /// Writes the response to a request.
  virtual void handleRequest(const Http::Request& request, Http::Response& response) = 0;

  /// Called when the client went away before the response was complete; does nothing by default.
  virtual void handleAbort(const Http::Request& request);

  /// Installs the hook beingDeleted() waits through (one per process; null for none).
  static void setWaitHook(WaitHook hook) noexcept;

  /// Toolkit-internal: may replace the URL generateUrl() made by one that routes to the
  /// current session (returns true when it did).
  using UrlHook = bool (*)(WResource& resource, std::string& url);
  /// Toolkit-internal: told first thing in beingDeleted().
  using DeletedHook = void (*)(WResource& resource) noexcept;
  /// Installs the web layer's hooks (one pair per process; null for none).
  static void setSessionHooks(UrlHook url, DeletedHook deleted) noexcept;

 protected:
  /// Refuses new requests and waits until none of this resource's handlers runs (through the
  /// wait hook, if any); a subclass calls it first in its destructor. Calling it again is harmless.
  void beingDeleted();

 private:
  friend struct Http::detail::ResourceAccess;

  void updateUrl();
  bool enterRequest();
  void leaveRequest();

  mutable std::mutex mutex_;  // the fields a request handler thread reads, and the counter
  std::condition_variable idle_;
  int running_ = 0;
  bool refusing_ = false;

  WString suggestedFileName_;
  ContentDisposition dispositionType_ = ContentDisposition::None;
  bool invalidAfterChanged_ = false;
  bool takesUpdateLock_ = false;
  unsigned version_ = 0;
  std::string internalPath_;
  std::string url_;
  Signal<> dataChanged_;
};

}  // namespace Wt
