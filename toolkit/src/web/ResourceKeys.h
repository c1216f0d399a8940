// Session-private resources: a resource that a session's page links to gets a random key
// per session, and only that key, in a URL under the session's entry point, serves it.
//
//   <entry>[<resource internal path>]?request=resource&rk=<key>&ver=<version>
//
// The registry is process-wide, because WResource tells it when a resource is being deleted
// (before its members go), through the hooks it installs.
#pragma once

#include <memory>
#include <string>

namespace Wt {
class WResource;
}  // namespace Wt

namespace Wt::web {

class Session;

/// The keys of session-private resources.
struct ResourceKeys {
  /// A resource found by its key, kept from being deleted while the pin lives.
  class Pin {
   public:
    Pin() = default;
    Pin(WResource* resource, std::shared_ptr<Session> session) noexcept
        : resource_(resource), session_(std::move(session)) {}
    ~Pin();
    Pin(Pin&& other) noexcept;
    Pin& operator=(Pin&&) = delete;
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    /// Returns the resource, or null when the key named none.
    WResource* resource() const noexcept { return resource_; }
    /// Returns the session of the key.
    const std::shared_ptr<Session>& session() const noexcept { return session_; }

   private:
    WResource* resource_ = nullptr;
    std::shared_ptr<Session> session_;
  };

  /// Installs the hooks into WResource (once per process).
  static void install();

  /// Returns the session a key belongs to (null for an unknown key or a deleted resource).
  static std::shared_ptr<Session> sessionOf(const std::string& key);

  /// Finds the resource of key (of a session that has not ended) and keeps it alive.
  static Pin pin(const std::string& key);

  /// Drops every key of a session.
  static void forgetSession(const Session& session);
};

}  // namespace Wt::web
