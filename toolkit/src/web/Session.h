// One session: its application, its lock, and the requests of its page (the bootstrap page,
// events, the long poll, keep-alives), plus the state that every session of a dispatcher
// shares (DispatcherCore).
//
// Sections: DispatcherCore; Session.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../http/detail/Exchange.h"
#include "RuntimeRequest.h"
#include "SessionLock.h"
#include "UnconfirmedSessions.h"
#include "http/detail/SessionDispatcher.h"

namespace Wt {
class WApplication;
class WEnvironment;
}  // namespace Wt

namespace Wt::Http::detail {
class SpoolBudget;
}  // namespace Wt::Http::detail

namespace Wt::web {

class Session;

/// The WebSockets one session keeps open: a page needs one, and a reconnecting page briefly
/// two; binding one more closes the oldest.
inline constexpr std::size_t kMaxSessionSockets = 2;

/// The cookie that carries, with cookie tracking, the browser's secret: one random value per
/// browser (and entry point) that every session started from that browser is bound to, so
/// that a page loaded in another tab leaves the sessions of the first tabs working.
inline constexpr char kBrowserCookie[] = "wtbrowser";

// --- DispatcherCore ------------------------------------------------------------------------

/// What the sessions of one dispatcher share.
struct DispatcherCore {
  DispatcherCore(Http::detail::Executor& executor, Http::detail::ServerSettings settings);

  Http::detail::Executor& executor;
  const Http::detail::ServerSettings settings;
  const RuntimeRequestLimits limits;

  /// Returns the live session with that id, or null.
  std::shared_ptr<Session> find(const std::string& id);
  /// Why add() refused a session.
  enum class Refusal { None, ShuttingDown, Full };
  /// Adds a session, unless shutting down. When settings.maxSessions are there already, the
  /// oldest session its page has not confirmed ends to make room; with none, it is refused.
  Refusal add(const std::shared_ptr<Session>& session);
  /// Counts the session of that id, whose page is on its way, as unconfirmed.
  void awaitConfirmation(const std::string& id);
  /// The page of the session of that id confirmed it: it no longer gives way to new ones.
  /// Returns false when it gave way already.
  bool confirmed(const std::string& id);
  /// Removes a session from the map (it is dropped after unlocking).
  void forget(const std::string& id);
  /// Takes every session out of the map and refuses new ones from now on.
  std::vector<std::shared_ptr<Session>> takeAll();
  /// Whether takeAll() was called: the server stops.
  bool shuttingDown();
  /// Returns the sessions that exist now.
  std::vector<std::shared_ptr<Session>> snapshot();

  /// Counts a session (by its number) that will end (finish) some day.
  void sessionStarted(std::uint64_t number);
  /// Counts a session that has finished: its application is gone.
  void sessionFinished(std::uint64_t number);
  /// Waits until every counted session has finished, at most until deadline; false if some
  /// are left.
  bool waitForSessions(std::chrono::steady_clock::time_point deadline);
  /// Returns the numbers of the counted sessions that have not finished, oldest first.
  std::vector<std::uint64_t> unfinishedSessions();

 private:
  std::mutex mutex_;  // sessions_, unconfirmed_ and shuttingDown_; nothing is dropped under it
  std::unordered_map<std::string, std::shared_ptr<Session>> sessions_;
  UnconfirmedSessions unconfirmed_;  // of sessions_, those that give way first
  bool shuttingDown_ = false;

  std::mutex countMutex_;
  std::condition_variable countChanged_;
  std::set<std::uint64_t> running_;  // the numbers of the sessions started, not finished
};

// --- Session -------------------------------------------------------------------------------

/// One session; requests reach it from the dispatcher, on any thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  /// Creates a session (fresh id and token) for the entry point at entryPath, bound to the
  /// browser secret (empty without cookie tracking).
  Session(std::shared_ptr<DispatcherCore> core, std::string entryPath,
          std::unique_ptr<WEnvironment> environment, std::string browserSecret);
  ~Session();

  /// Returns the session id.
  const std::string& id() const { return id_; }
  /// Returns the session's number: 1, 2, ... in the order the process made them.
  std::uint64_t number() const { return number_; }
  /// Returns what the log calls the session ("session 17"): its number, never its id, which
  /// is a secret.
  std::string name() const { return nameOf(number_); }
  /// Returns what the log calls the session of that number.
  static std::string nameOf(std::uint64_t number) { return "session " + std::to_string(number); }
  /// Returns the secret every request of the page carries.
  const std::string& token() const { return token_; }
  /// Returns the secret of the browser the session was started from (cookie tracking).
  const std::string& browserSecret() const { return browserSecret_; }
  /// Returns the entry point's path.
  const std::string& entryPath() const { return entryPath_; }
  /// Returns the session lock.
  const std::shared_ptr<SessionLock>& lock() const { return lock_; }
  /// Returns the environment.
  WEnvironment& environment() { return *environment_; }
  /// Returns the thread pool of the server (delayed work: postAfter).
  Http::detail::Executor& executor() const { return core_->executor; }
  /// Returns the settings of the server.
  const Http::detail::ServerSettings& settings() const { return core_->settings; }

  /// Runs the creator on this thread (holding the lock) and answers the page; on a failure,
  /// answers 500 and ends the session.
  void start(const Http::detail::EntryPoint& entry,
             const std::shared_ptr<Http::detail::Exchange>& exchange);
  /// Handles an event request (already checked: id, token).
  void event(std::shared_ptr<Http::detail::Exchange> exchange, RuntimeRequest request);
  /// Handles a poll request.
  void poll(std::shared_ptr<Http::detail::Exchange> exchange, std::uint64_t ack);
  /// Takes the page's WebSocket: pushes go over it (instead of the long poll) while it is
  /// the newest open one, it counts as activity, and the end of the session closes it. Past
  /// kMaxSessionSockets, the oldest is closed.
  void attachSocket(std::shared_ptr<Http::detail::RuntimeSocket> socket);
  /// Forgets socket, if it is one of the page's.
  void detachSocket(const Http::detail::RuntimeSocket* socket);
  /// Returns what the session's uploads may keep spooled at once (shared by its upload
  /// requests and the records they make).
  const std::shared_ptr<Http::detail::SpoolBudget>& spoolBudget() const { return spoolBudget_; }
  /// Runs body holding the lock with instance() set; orElse instead (on the executor, without
  /// the lock) when the session has ended or ends first. Either may be empty.
  void whenLocked(std::function<void()> body, std::function<void()> orElse);
  /// Runs body holding the lock, even once the session is ending: with instance() set and its
  /// changes pushed while the application lives, with no application after it has gone.
  void whenLockedEvenIfEnding(std::function<void()> body);
  /// Ends the session: refuses new work, then destroys the application once queued work ran.
  void end();
  /// Whether end() was called.
  bool isEnding() const { return ending_.load(std::memory_order_acquire); }
  /// Counts a timer of the session that starts (+1) or stops (-1); any thread.
  void countRunningTimer(int delta) noexcept {
    runningTimers_.fetch_add(delta, std::memory_order_relaxed);
  }
  /// Whether a timer of the session runs.
  bool hasRunningTimers() const noexcept {
    return runningTimers_.load(std::memory_order_relaxed) > 0;
  }
  /// Records a request of the page (keeps the session alive).
  void touch() noexcept;
  /// Records that the page's runtime runs (its first admitted request or socket frame): the
  /// session no longer ends after the bootstrap time-out, nor gives way to new sessions.
  /// Returns false when it gave way to a new one first (the request finds it ended).
  bool confirm();
  /// Whether confirm() was called.
  bool isConfirmed() const noexcept { return confirmed_.load(std::memory_order_acquire); }

  /// Asks for a push of pending changes (resumed rendering, triggerUpdate, a released
  /// UpdateLock); holding the lock on this thread, the end of the task does it.
  void updateRequested();
  /// Whether this thread holds the session lock.
  bool heldByCurrentThread() const noexcept;
  /// Whether a response waits for resumeRendering().
  bool hasHeldResponse() const;

 private:
  struct Held {
    std::shared_ptr<Http::detail::Exchange> exchange;
    bool page = false;
    std::uint64_t seq = 0;
  };
  struct Early {
    std::shared_ptr<Http::detail::Exchange> exchange;
    RuntimeRequest request;
  };

  void run(SessionLock::Token token, const std::function<void()>& body);
  /// Runs body holding token, or releases it and runs orElse when the session has ended.
  void runOrFallBack(SessionLock::Token token, const std::function<void()>& body,
                     const std::function<void()>& orElse);
  void afterTask();
  void processEvent(const std::shared_ptr<Http::detail::Exchange>& exchange,
                    RuntimeRequest& request);
  void handleOne(const std::shared_ptr<Http::detail::Exchange>& exchange, RuntimeRequest& request);
  void drainEarly();
  void earlyTimedOut(std::uint64_t seq);
  void scheduleEarlyTimeout(std::uint64_t seq);
  void answerEvent(const std::shared_ptr<Http::detail::Exchange>& exchange, std::uint64_t seq);
  void answerPage(const std::shared_ptr<Http::detail::Exchange>& exchange);
  void pushIfPending();
  std::shared_ptr<Http::detail::RuntimeSocket> openSocket() const;
  std::string collectAnswer(std::uint64_t seq);
  /// Collects an answer as a poll or push carries it and keeps it as the last poll answer.
  const std::string& collectPollAnswer();
  std::string renderPage();
  void park(const std::shared_ptr<Http::detail::Exchange>& exchange);
  void pollTimedOut(std::uint64_t generation);
  /// Schedules checkTimeout(); bootstrap: the check at the end of the bootstrap time-out.
  void scheduleTimeoutCheck(std::chrono::milliseconds delay, bool bootstrap = false);
  void checkTimeout(bool bootstrap);
  void finish(SessionLock::Token token);

  const std::shared_ptr<DispatcherCore> core_;
  const std::uint64_t number_;
  const std::string id_;
  const std::string token_;
  const std::string browserSecret_;
  const std::string entryPath_;
  const std::unique_ptr<WEnvironment> environment_;
  const std::shared_ptr<SessionLock> lock_;
  const std::shared_ptr<Http::detail::SpoolBudget> spoolBudget_;

  // Holding the session lock.
  std::unique_ptr<WApplication> app_;
  std::uint64_t answers_ = 0;             // answer numbers handed out
  std::uint64_t lastSeq_ = 0;             // the last event processed
  std::uint64_t lastAnswerSeq_ = 0;       // the event lastAnswer_ answered
  std::string lastAnswer_;                // kept for a retried event
  std::uint64_t lastPollNumber_ = 0;      // the answer lastPollAnswer_ carries
  std::string lastPollAnswer_;            // kept for a poll whose answer was lost
  std::map<std::uint64_t, Early> early_;  // events that came before their predecessors

  // Without the session lock: timers and the dispatcher read these.
  mutable std::mutex mutex_;  // poll_, pollGeneration_, held_, sockets_; answers go after unlocking
  std::shared_ptr<Http::detail::Exchange> poll_;
  // The bound sockets, oldest first; the newest open one carries the pushes. A vector, not
  // a deque: it holds kMaxSessionSockets at most, and an empty deque already takes a block.
  std::vector<std::shared_ptr<Http::detail::RuntimeSocket>> sockets_;
  std::uint64_t pollGeneration_ = 0;
  Held held_;
  std::atomic<std::int64_t> lastActivity_{0};
  std::atomic<bool> ending_{false};
  std::atomic<bool> confirmed_{false};
  std::atomic<int> runningTimers_{0};
  bool counted_ = false;  // sessionStarted() was called
  std::string favicon_;   // the entry point's, set before any request can come
};

}  // namespace Wt::web
