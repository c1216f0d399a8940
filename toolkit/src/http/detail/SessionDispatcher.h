// The seam between the server (routing, static files, mounted resources) and the web layer
// (sessions and their applications). The server calls the web layer through this interface
// only; the web layer (web/) implements it, and makeSessionDispatcher() is its one door.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "http/detail/Exchange.h"

namespace Wt {
class WApplication;
class WEnvironment;
enum class EntryPointType;
}  // namespace Wt

namespace Wt::Http::detail {

/// The settings of a server that the web layer uses (from options and wt_config.xml).
struct ServerSettings {
  std::string appRoot;                            ///< --approot
  std::string docRoot;                            ///< --docroot
  std::string resourcesDir;                       ///< --resources-dir
  std::string deployPath = "/";                   ///< --deploy-path
  std::chrono::seconds sessionTimeout{600};       ///< <session-timeout>
  std::chrono::seconds serverPushTimeout{50};     ///< <server-push-timeout>
  bool cookieTracking = false;                    ///< <tracking>: true unless URL tracking
  std::size_t maxRequestSize = 128 * 1024;        ///< <max-request-size>, in bytes
  std::size_t maxFormDataSize = 5 * 1024 * 1024;  ///< <max-formdata-size>, in bytes
  bool webSockets = true;                         ///< <web-sockets>: the page opens a WebSocket
  std::size_t maxSessions = 10'000;               ///< <max-sessions>: 0 for no bound
  /// <bootstrap-timeout>: how long a session waits for its page to confirm it (the runtime's
  /// first request); 0 or less for no wait of its own (the session time-out alone).
  std::chrono::seconds bootstrapTimeout{10};
  std::size_t spooledFiles = 1000;          ///< upload files one session keeps at once
  std::uint64_t spooledBytes = 1ull << 30;  ///< upload bytes one session keeps at once
  /// How long an event that came ahead of its predecessors waits for them.
  std::chrono::milliseconds earlyEventWait{5'000};
  std::map<std::string, std::string> properties;  ///< <properties>
  std::string serverSignature;                    ///< what WEnvironment::serverSignature() says
};

/// An application entry point: requests at and under `path` belong to its sessions.
struct EntryPoint {
  EntryPointType type;
  std::function<std::unique_ptr<WApplication>(const WEnvironment&)> create;
  std::string path;  ///< normalised: starts with '/', no trailing '/' except for "/"
  std::string favicon;
};

/// A WebSocket the page's runtime opened (?request=ws), as the web layer sees it. The server
/// implements it; every member may be called from any thread.
class RuntimeSocket {
 public:
  /// Close codes the web layer uses.
  static constexpr std::uint16_t kNormal = 1000;           ///< the session ended
  static constexpr std::uint16_t kGoingAway = 1001;        ///< the server stops
  static constexpr std::uint16_t kPolicyViolation = 1008;  ///< a refused frame
  static constexpr std::uint16_t kInternalError = 1011;    ///< the frame could not be answered

  virtual ~RuntimeSocket() = default;
  /// Queues one text frame; dropped once the socket is closing.
  virtual void send(std::string text) = 0;
  /// Sends what is queued, then closes with code.
  virtual void closeWith(std::uint16_t code) = 0;
  /// Whether the socket is open: accepted, and neither closing nor closed.
  virtual bool isOpen() const = 0;
};

/// What the web layer does with the frames of a RuntimeSocket.
class SocketHandler {
 public:
  virtual ~SocketHandler() = default;
  /// Handles one text frame: the body the runtime would POST. Frames come one at a time, in
  /// order, on worker threads.
  virtual void message(std::string frame) = 0;
  /// The socket is closed (by either side); no frame follows.
  virtual void closed() = 0;
};

/// Where the body of an upload request (?request=upload) goes as it arrives, so that no
/// upload is ever held in memory whole. The connection calls reserve(), write(), complete()
/// and abandon() on its own thread, and none of them waits: what the sink puts on disk is
/// done by threads of its own. A `ready` function given to one of them is called once, from
/// any thread (perhaps before that call returns), unless the sink is dropped first.
class UploadSink {
 public:
  virtual ~UploadSink() = default;
  /// Holds room for the next size bytes of the body (what was held and not written is given
  /// back; 0 gives it all back); true when it is held now. False: nothing may be written
  /// until ready is called, by which time it is held.
  virtual bool reserve(std::size_t size, std::function<void()> ready) = 0;
  /// Takes the next bytes of the body, within the room held; false refuses the rest
  /// (refusal() says how).
  virtual bool write(const char* data, std::size_t size) = 0;
  /// The status to answer once write() refused (413 too large, 400 malformed, 500), else 0.
  virtual int refusal() const = 0;
  /// The body is complete: true once what the sink spooled is on disk, else ready is called
  /// when it is. Then finish().
  virtual bool complete(std::function<void()> ready) = 0;
  /// The body is complete and on disk: answer through exchange, from any thread.
  virtual void finish(std::shared_ptr<Exchange> exchange) = 0;
  /// The body will not be finished (refused, cut off, the server stops): what the sink
  /// spooled is removed; true once that is done, else ready is called when it is. Then the
  /// sink is dropped.
  virtual bool abandon(std::function<void()> ready) = 0;
};

/// The web layer, as the server sees it. All members may be called from any thread.
class SessionDispatcher {
 public:
  virtual ~SessionDispatcher() = default;

  /// Handles a request for entry point `entry` (bootstrap page, events, polls, session resources).
  virtual void handle(const EntryPoint& entry, std::shared_ptr<Exchange> exchange) = 0;

  /// Takes a WebSocket opened at entry point `entry` by the upgrade request `upgrade` (already
  /// checked: same origin, web-sockets on); null refuses it.
  virtual std::shared_ptr<SocketHandler> openSocket(const EntryPoint& entry,
                                                    const RequestData& upgrade,
                                                    std::shared_ptr<RuntimeSocket> socket) {
    (void)entry, (void)upgrade, (void)socket;
    return nullptr;
  }

  /// Takes the body of an upload request at entry point `entry` whose head (no body yet) is
  /// head; null refuses it, answered with refusal (403, 404, 400; 413 for a declared length
  /// past max-request-size). Called on the connection's thread: it must not wait.
  virtual std::shared_ptr<UploadSink> openUpload(const EntryPoint& entry, const RequestData& head,
                                                 int& refusal) {
    (void)entry, (void)head;
    refusal = 404;
    return nullptr;
  }

  /// Runs function within the session's event loop, or fallback when there is no such session.
  virtual void post(const std::string& sessionId, std::function<void()> function,
                    std::function<void()> fallback) = 0;

  /// Runs a copy of function within every session that exists now.
  virtual void postAll(std::function<void()> function) = 0;

  /// Ends every session and refuses new ones: pending requests are answered, and each
  /// application is destroyed once the work running in its session (a slot, say) returns.
  /// Does not wait for that. Called by WServer::stop() before the threads are joined.
  virtual void shutdown() = 0;

  /// Waits until every session is gone (its application destroyed), at most until deadline;
  /// false when some are left.
  virtual bool waitForSessions(std::chrono::steady_clock::time_point deadline) = 0;

  /// The names the log gives the sessions not gone yet ("session 17"; never their ids).
  virtual std::vector<std::string> remainingSessions() = 0;
};

/// Makes the web layer for a server that runs its work on executor. Defined by the web layer
/// (web/SessionDispatcher.cpp), so that the server names nothing of it but this.
std::unique_ptr<SessionDispatcher> makeSessionDispatcher(Executor& executor,
                                                         const ServerSettings& settings);

}  // namespace Wt::Http::detail
