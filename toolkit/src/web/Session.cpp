// Sessions: their life (start, end, time-out), work under the session lock, the page's
// requests, and what is sent (answers, the page).
//
// Sections: DispatcherCore; life; work under the lock; requests; what is sent.
#include "web/Session.h"

#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WFormWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/detail/log.h"
#include "dom/DomAttributes.h"
#include "dom/Escape.h"
#include "http/detail/Spool.h"
#include "web/Answer.h"
#include "web/ApplicationState.h"
#include "web/BaseStyle.h"
#include "web/Current.h"
#include "web/Hooks.h"
#include "web/Json.h"
#include "web/MemoryTrim.h"
#include "web/Random.h"
#include "web/ResourceKeys.h"
#include "web/Responses.h"
#include "web/RuntimeScript.h"
#include "web/SessionCount.h"
#include "web/SessionName.h"
#include "web/SessionObjects.h"
#include "widgets/detail/Renderer.h"

namespace Wt::web {

using Http::detail::EntryPoint;
using Http::detail::Exchange;
using Http::detail::RuntimeSocket;
using Http::detail::ServerSettings;
using Token = SessionLock::Token;

namespace {

// Events that arrive ahead of their predecessors wait, up to this many.
constexpr std::size_t kMaxEarlyEvents = 16;

std::atomic<std::size_t> liveSessions{0};
std::atomic<std::uint64_t> sessionsMade{0};  // the last session number given

std::int64_t nowTicks() noexcept {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::chrono::milliseconds sinceTicks(std::int64_t then) noexcept {
  const auto elapsed = std::chrono::steady_clock::duration(nowTicks() - then);
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
}

void respond(const std::shared_ptr<Exchange>& exchange, Http::detail::ResponseData response) {
  if (exchange) exchange->respond(std::move(response));
}

}  // namespace

bool ApplicationState::pushWanted() const {
  return updatesEnabled || (session && session->hasRunningTimers());
}

std::size_t liveSessionCount() noexcept { return liveSessions.load(std::memory_order_relaxed); }

std::string currentSessionName() {
  const CurrentContext& c = currentContext();
  const WApplication* app = currentApplication();
  const Session* session = app ? ApplicationAccess::state(*app).session : c.constructing;
  return session ? session->name() : std::string();
}

// --- DispatcherCore ------------------------------------------------------------------------

DispatcherCore::DispatcherCore(Http::detail::Executor& executor, ServerSettings settings)
    : executor(executor), settings(std::move(settings)) {}

std::shared_ptr<Session> DispatcherCore::find(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : it->second;
}

DispatcherCore::Refusal DispatcherCore::add(const std::shared_ptr<Session>& session) {
  std::shared_ptr<Session> givesWay;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shuttingDown_) return Refusal::ShuttingDown;
    // An ending session has left the map already: its place is free for a new one.
    if (settings.maxSessions > 0 && sessions_.size() >= settings.maxSessions) {
      // A page that never ran its runtime is no visitor yet: the oldest such session makes
      // room, so that a flood of page loads cannot lock real visitors out.
      const std::optional<std::string> oldest = unconfirmed_.takeOldest();
      const auto it = oldest ? sessions_.find(*oldest) : sessions_.end();
      if (it == sessions_.end()) return Refusal::Full;
      givesWay = std::move(it->second);
      sessions_.erase(it);
    }
    sessions_.emplace(session->id(), session);
  }
  if (givesWay) givesWay->end();  // it has left the map: its end finds nothing to forget
  return Refusal::None;
}

void DispatcherCore::awaitConfirmation(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sessions_.count(id)) unconfirmed_.add(id);
}

bool DispatcherCore::confirmed(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  unconfirmed_.remove(id);
  return sessions_.count(id) != 0;
}

void DispatcherCore::forget(const std::string& id) {
  std::shared_ptr<Session> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  dropped = std::move(it->second);
  sessions_.erase(it);
  unconfirmed_.remove(id);
  // `dropped` goes after the lock: it was declared first.
}

std::vector<std::shared_ptr<Session>> DispatcherCore::takeAll() {
  std::vector<std::shared_ptr<Session>> all;
  std::lock_guard<std::mutex> lock(mutex_);
  shuttingDown_ = true;
  all.reserve(sessions_.size());
  for (auto& [id, session] : sessions_) all.push_back(std::move(session));
  sessions_.clear();
  unconfirmed_.clear();
  return all;
}

bool DispatcherCore::shuttingDown() {
  std::lock_guard<std::mutex> lock(mutex_);
  return shuttingDown_;
}

std::vector<std::shared_ptr<Session>> DispatcherCore::snapshot() {
  std::vector<std::shared_ptr<Session>> all;
  std::lock_guard<std::mutex> lock(mutex_);
  all.reserve(sessions_.size());
  for (const auto& [id, session] : sessions_) all.push_back(session);
  return all;
}

void DispatcherCore::sessionStarted(std::uint64_t number) {
  std::lock_guard<std::mutex> lock(countMutex_);
  running_.insert(number);
}

void DispatcherCore::sessionFinished(std::uint64_t number) {
  std::lock_guard<std::mutex> lock(countMutex_);
  running_.erase(number);
  countChanged_.notify_all();
}

bool DispatcherCore::waitForSessions(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(countMutex_);
  return countChanged_.wait_until(lock, deadline, [this] { return running_.empty(); });
}

std::vector<std::uint64_t> DispatcherCore::unfinishedSessions() {
  std::lock_guard<std::mutex> lock(countMutex_);
  return std::vector<std::uint64_t>(running_.begin(), running_.end());
}

// --- Session: life ---------------------------------------------------------------------------

Session::Session(std::shared_ptr<DispatcherCore> core, std::string entryPath,
                 std::unique_ptr<WEnvironment> environment, std::string browserSecret)
    : core_(std::move(core)),
      number_(sessionsMade.fetch_add(1, std::memory_order_relaxed) + 1),
      id_(randomHex(16)),
      token_(randomHex(16)),
      browserSecret_(std::move(browserSecret)),
      entryPath_(std::move(entryPath)),
      environment_(std::move(environment)),
      lock_(std::make_shared<SessionLock>(&core_->executor)),
      spoolBudget_(std::make_shared<Http::detail::SpoolBudget>(core_->settings.spooledFiles,
                                                               core_->settings.spooledBytes)) {
  touch();
  liveSessions.fetch_add(1, std::memory_order_relaxed);
}

Session::~Session() {
  removeLockOwner(lock_.get());
  // Only when the dispatcher goes without having ended this session (no workers left).
  if (app_) {
    const Token token = lock_->acquire(true);
    CurrentScope scope(app_.get(), lock_, token);
    detail::logged("destroying an application", [this] { app_.reset(); });
    lock_->release(token);
  }
  ResourceKeys::forgetSession(*this);
  liveSessions.fetch_sub(1, std::memory_order_relaxed);
}

void Session::touch() noexcept { lastActivity_.store(nowTicks(), std::memory_order_relaxed); }

bool Session::confirm() {
  if (isConfirmed() || confirmed_.exchange(true, std::memory_order_acq_rel)) return true;
  return core_->confirmed(id_);
}

bool Session::heldByCurrentThread() const noexcept {
  const CurrentContext& c = currentContext();
  return c.lock == lock_ && lock_->isHeld(c.token);
}

bool Session::hasHeldResponse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_.exchange != nullptr;
}

void Session::start(const EntryPoint& entry, const std::shared_ptr<Exchange>& exchange) {
  core_->sessionStarted(number_);
  counted_ = true;
  favicon_ = entry.favicon;
  addLockOwner(lock_.get(), shared_from_this());  // before the creator ties objects to it
  const Token token = lock_->acquire();
  std::unique_ptr<WApplication> app;
  std::string failure;
  {
    CurrentScope scope(nullptr, lock_, token, this);
    try {
      app = entry.create(*environment_);
      if (!app)
        failure = "the application creator returned no application";
      else if (ApplicationAccess::state(*app).session != this)
        failure = "the application creator returned an application of another environment";
    } catch (const std::exception& e) {
      failure = std::string("the application creator threw: ") + e.what();
    } catch (...) {
      failure = "the application creator threw an unknown exception";
    }
    if (!failure.empty() && app)
      detail::logged("destroying an application", [&app] { app.reset(); });
  }

  if (!failure.empty()) {
    detail::logError(failure);
    lock_->release(token);
    respond(exchange,
            errorPage(500, "Internal error",
                      "The application could not be started. Reload the page to try again."));
    end();
    return;
  }

  app_ = std::move(app);
  // From now on the session may give way to a new one, until its page confirms it: the page
  // that carries its token goes out after this.
  core_->awaitConfirmation(id_);
  const std::chrono::seconds timeout = settings().sessionTimeout;
  const std::chrono::seconds bootstrap = settings().bootstrapTimeout;
  if (bootstrap.count() > 0 && (timeout.count() <= 0 || bootstrap < timeout))
    scheduleTimeoutCheck(std::chrono::duration_cast<std::chrono::milliseconds>(bootstrap), true);
  else if (timeout.count() > 0)  // none: the session lasts until it quits
    scheduleTimeoutCheck(std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
  run(token, [this, &exchange] {
    if (ApplicationAccess::state(*app_).deferred.load() > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = Held{exchange, true, 0};
      return;
    }
    answerPage(exchange);
  });
}

void Session::end() {
  if (ending_.exchange(true)) return;
  lock_->close();
  core_->forget(id_);
  auto self = shared_from_this();
  lock_->acquireAsync([self](Token token) { self->finish(token); }, nullptr, true);
}

void Session::finish(Token token) {
  std::shared_ptr<Exchange> poll;
  std::vector<std::shared_ptr<RuntimeSocket>> sockets;
  Held held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    poll = std::move(poll_);
    sockets = std::exchange(sockets_, {});
    held = std::exchange(held_, Held());
  }
  std::map<std::uint64_t, Early> early = std::exchange(early_, {});
  const void* endedApplication = app_.get();
  {
    CurrentScope scope(app_.get(), lock_, token);
    std::unique_ptr<WApplication> app = std::move(app_);
    detail::logged("destroying an application", [&app] { app.reset(); });
  }
  lock_->release(token);
  ResourceKeys::forgetSession(*this);

  respond(poll, endedResponse());
  // The page hears why: its session ended, or the server goes away with it.
  const std::uint16_t closeCode =
      core_->shuttingDown() ? RuntimeSocket::kGoingAway : RuntimeSocket::kNormal;
  for (const std::shared_ptr<RuntimeSocket>& socket : sockets) {
    socket->send(endedResponse().body);
    socket->closeWith(closeCode);
  }
  respond(held.exchange,
          held.page ? errorPage(410, "Session ended", "The session has ended.") : endedResponse());
  for (auto& [seq, e] : early) respond(e.exchange, endedResponse());

  if (counted_) core_->sessionFinished(number_);
  runSessionEndedHook(endedApplication);
  sessionMemoryFreed(core_->executor);
}

void Session::scheduleTimeoutCheck(std::chrono::milliseconds delay, bool bootstrap) {
  std::weak_ptr<Session> weak = weak_from_this();
  core_->executor.postAfter(delay, [weak, bootstrap] {
    if (auto self = weak.lock()) self->checkTimeout(bootstrap);
  });
}

void Session::checkTimeout(bool bootstrap) {
  if (isEnding()) return;
  if (bootstrap) {
    // The page never ran its runtime (or never arrived): no one will use the session.
    if (!isConfirmed()) {
      end();
      return;
    }
    if (settings().sessionTimeout.count() <= 0) return;  // none: it lasts until it quits
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An open poll or socket is a page that is still there.
    if ((poll_ && !poll_->clientGone()) ||
        std::any_of(sockets_.begin(), sockets_.end(),
                    [](const std::shared_ptr<RuntimeSocket>& s) { return s->isOpen(); }))
      touch();
  }
  const auto timeout =
      std::chrono::duration_cast<std::chrono::milliseconds>(settings().sessionTimeout);
  const auto idle = sinceTicks(lastActivity_.load(std::memory_order_relaxed));
  if (idle >= timeout) {
    end();
    return;
  }
  scheduleTimeoutCheck(timeout - idle);
}

// --- Session: work under the lock ----------------------------------------------------------

void Session::whenLocked(std::function<void()> body, std::function<void()> orElse) {
  auto self = shared_from_this();
  auto fallback = std::make_shared<std::function<void()>>(std::move(orElse));
  lock_->acquireAsync([self, body = std::move(body),
                       fallback](Token token) { self->runOrFallBack(token, body, *fallback); },
                      [fallback] {
                        if (*fallback) detail::logged("a fallback function", *fallback);
                      });
}

void Session::whenLockedEvenIfEnding(std::function<void()> body) {
  auto self = shared_from_this();
  // Queued even once the lock is closed: it runs before the application goes, as a task, or
  // after it, holding the lock with no application.
  lock_->acquireAsync([self, body = std::move(body)](Token token) { self->run(token, body); },
                      nullptr, /*evenIfClosed=*/true);
}

void Session::runOrFallBack(Token token, const std::function<void()>& body,
                            const std::function<void()>& orElse) {
  if (!app_) {  // ended while the task waited for its turn
    lock_->release(token);
    if (orElse) detail::logged("a fallback function", orElse);
    return;
  }
  run(token, body);
}

void Session::run(Token token, const std::function<void()>& body) {
  {
    CurrentScope scope(app_.get(), lock_, token);
    if (body) detail::logged("a session task", body);
    detail::logged("sending the changes", [this] { afterTask(); });
  }
  lock_->release(token);
}

void Session::afterTask() {
  if (!app_) return;
  ApplicationState& st = ApplicationAccess::state(*app_);
  if (st.deferred.load() > 0) return;

  Held held;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held = std::exchange(held_, Held());
  }
  if (held.exchange) {
    if (held.page)
      answerPage(held.exchange);
    else
      answerEvent(held.exchange, held.seq);
    drainEarly();
  }
  pushIfPending();
  if (st.quit) end();
}

void Session::pushIfPending() {
  if (!hasUnsentChanges(*app_)) return;
  const ApplicationState& st = ApplicationAccess::state(*app_);
  if (st.pushWanted() || st.updatesSent) {
    // With server push on, the page's socket carries what its long poll would have.
    if (std::shared_ptr<RuntimeSocket> socket = openSocket()) {
      socket->send(collectPollAnswer());
      return;
    }
  }
  std::shared_ptr<Exchange> poll;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    poll = std::move(poll_);
  }
  if (!poll) return;
  respond(poll, jsonResponse(200, collectPollAnswer()));
}

void Session::updateRequested() {
  if (heldByCurrentThread() || isEnding()) return;  // the end of the running task pushes
  whenLocked(nullptr, nullptr);
}

// --- Session: requests ---------------------------------------------------------------------

void Session::event(std::shared_ptr<Exchange> exchange, RuntimeRequest request) {
  // A free session handles the event on the worker that read it: one hand-off between
  // threads fewer for every event of a page that waits for each answer.
  if (const Token token = lock_->tryAcquire()) {
    runOrFallBack(
        token, [this, &exchange, &request] { processEvent(exchange, request); },
        [&exchange] { respond(exchange, endedResponse()); });
    return;
  }
  auto shared = std::make_shared<RuntimeRequest>(std::move(request));
  whenLocked([this, exchange, shared] { processEvent(exchange, *shared); },
             [exchange] { respond(exchange, endedResponse()); });
}

void Session::processEvent(const std::shared_ptr<Exchange>& exchange, RuntimeRequest& request) {
  if (hasHeldResponse()) {
    respond(exchange, errorResponse(409, "busy"));
    return;
  }
  if (request.seq == lastSeq_) {
    if (lastAnswerSeq_ == request.seq)
      respond(exchange, jsonResponse(200, lastAnswer_));  // a retry: the answer got lost
    else
      respond(exchange, errorResponse(409, "stale"));
    return;
  }
  if (request.seq < lastSeq_) {
    respond(exchange, errorResponse(409, "stale"));
    return;
  }
  if (request.seq > lastSeq_ + 1) {
    if (early_.size() >= kMaxEarlyEvents || early_.count(request.seq)) {
      respond(exchange, errorResponse(409, "out of order"));
      return;
    }
    const std::uint64_t seq = request.seq;
    early_.emplace(seq, Early{exchange, std::move(request)});
    scheduleEarlyTimeout(seq);
    return;
  }
  handleOne(exchange, request);
  drainEarly();
}

void Session::drainEarly() {
  for (;;) {
    if (!app_ || ApplicationAccess::state(*app_).quit || hasHeldResponse()) return;
    const auto it = early_.find(lastSeq_ + 1);
    if (it == early_.end()) return;
    Early next = std::move(it->second);
    early_.erase(it);
    handleOne(next.exchange, next.request);
  }
}

// The events before seq did not come in time: they are given up, and the early events up to
// seq are taken as if they had come. The page sends an event only once the one before it is
// answered or has failed for good, so nothing waits for the missing ones; answering the early
// event (rather than refusing it) keeps the click and the form values it carries. A late
// arrival of a skipped seq is stale (409).
void Session::earlyTimedOut(std::uint64_t seq) {
  while (!early_.empty() && early_.begin()->first <= seq) {
    const std::uint64_t first = early_.begin()->first;
    if (first > lastSeq_ + 1) lastSeq_ = first - 1;
    const std::size_t waiting = early_.size();
    drainEarly();
    if (early_.size() == waiting) break;  // an answer is held, or the application quit
  }
  if (early_.count(seq) && app_ && !ApplicationAccess::state(*app_).quit)
    scheduleEarlyTimeout(seq);  // held up behind a deferred answer: try again later
}

void Session::scheduleEarlyTimeout(std::uint64_t seq) {
  std::weak_ptr<Session> weak = weak_from_this();
  core_->executor.postAfter(settings().earlyEventWait, [weak, seq] {
    if (auto self = weak.lock())
      self->whenLocked([self, seq] { self->earlyTimedOut(seq); }, nullptr);
  });
}

void Session::handleOne(const std::shared_ptr<Exchange>& exchange, RuntimeRequest& request) {
  lastSeq_ = request.seq;
  ApplicationState& state = ApplicationAccess::state(*app_);
  const detail::WidgetTree& widgets = state.tree;
  state.selectionOwner = std::move(request.selectionOwner);
  state.selection = detail::TextSelection{request.selectionStart, request.selectionEnd};

  for (const auto& field : request.formValues) {
    auto* widget = dynamic_cast<WWebWidget*>(widgets.find(field.first));
    if (!widget || !widget->isEnabled() || state.dialogs->blocks(*widget)) continue;
    auto* form = dynamic_cast<WFormWidget*>(widget);
    if (form && form->isReadOnly()) continue;
    detail::logged("applying a form value",
                   [widget, &field] { widget->setFormData(field.second); });
    // The browser validated as the user typed; the server never trusts that.
    if (form && form->validator())
      detail::logged("validating a form value", [form] { form->validate(); });
  }

  switch (request.kind) {
    case EventKind::Signal: {
      // The page only reports what it shows: a hidden or disabled widget, or one under a
      // modal dialog, gets no events.
      WWidget* widget = widgets.find(request.elementId);
      if (!widget || !widget->isVisible() || !widget->isEnabled() || state.dialogs->blocks(*widget))
        break;
      EventSignalBase* signal = detail::findEventSignal(*widget, request.signalId);
      if (!signal || !signal->isExposedSignal()) break;
      detail::logged("a slot",
                     [signal, &request] { signal->processJavaScriptEvent(request.event); });
      break;
    }
    case EventKind::JavaScriptSignal: {
      // The sender is a widget of this session's tree, the application ('Wt'), or an object
      // beyond the tree that routes its signals (a notification).
      WObject* sender = widgets.find(request.elementId);
      if (!sender && (request.elementId == "Wt" || request.elementId == app_->id()))
        sender = app_.get();
      if (!sender)
        sender = state.signalObjects.empty() ? nullptr : state.signalObject(request.elementId);
      if (auto* widget = dynamic_cast<WWidget*>(sender);
          widget &&
          (!widget->isVisible() || !widget->isEnabled() || state.dialogs->blocks(*widget)))
        break;
      Signals::Impl::JSignalBase* signal =
          sender ? sender->findJSignal(request.signalName) : nullptr;
      if (!signal || !signal->isExposedSignal()) break;
      detail::logged("a slot", [signal, &request] {
        if (!signal->processJavaScriptArgs(request.arguments))
          detail::logWarning("a JSignal's arguments did not parse; it was not emitted");
      });
      break;
    }
    case EventKind::InternalPath:
      detail::logged("a slot", [this, &request] {
        ApplicationAccess::browserNavigated(*app_, request.internalPath);
      });
      break;
    case EventKind::None:
      break;
  }

  if (ApplicationAccess::state(*app_).deferred.load() > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = Held{exchange, false, request.seq};
    return;
  }
  answerEvent(exchange, request.seq);
}

void Session::answerEvent(const std::shared_ptr<Exchange>& exchange, std::uint64_t seq) {
  lastAnswer_ = collectAnswer(seq);
  lastAnswerSeq_ = seq;
  respond(exchange, jsonResponse(200, lastAnswer_));
}

void Session::poll(std::shared_ptr<Exchange> exchange, std::uint64_t ack) {
  whenLocked(
      [this, exchange, ack] {
        if (lastPollNumber_ != 0 && ack < lastPollNumber_) {
          respond(exchange, jsonResponse(200, lastPollAnswer_));  // its answer got lost
          return;
        }
        if (ApplicationAccess::state(*app_).deferred.load() == 0 && hasUnsentChanges(*app_)) {
          respond(exchange, jsonResponse(200, collectPollAnswer()));
          return;
        }
        park(exchange);
      },
      [exchange] { respond(exchange, endedResponse()); });
}

void Session::attachSocket(std::shared_ptr<RuntimeSocket> socket) {
  std::vector<std::shared_ptr<RuntimeSocket>> oldest;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sockets_.push_back(std::move(socket));
    while (sockets_.size() > kMaxSessionSockets) {
      oldest.push_back(std::move(sockets_.front()));
      sockets_.erase(sockets_.begin());
    }
  }
  if (!oldest.empty())
    detail::logWarning("a session opened more than " + std::to_string(kMaxSessionSockets) +
                       " WebSockets: the oldest was closed");
  // Its page (if any is left) goes on over HTTP.
  for (const std::shared_ptr<RuntimeSocket>& old : oldest)
    old->closeWith(RuntimeSocket::kPolicyViolation);
  updateRequested();  // what waits for a push goes out now
}

void Session::detachSocket(const RuntimeSocket* socket) {
  std::shared_ptr<RuntimeSocket> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = std::find_if(sockets_.begin(), sockets_.end(),
                               [socket](const auto& s) { return s.get() == socket; });
  if (it == sockets_.end()) return;
  dropped = std::move(*it);
  sockets_.erase(it);
}

std::shared_ptr<RuntimeSocket> Session::openSocket() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = sockets_.rbegin(); it != sockets_.rend(); ++it)
    if ((*it)->isOpen()) return *it;
  return nullptr;
}

void Session::park(const std::shared_ptr<Exchange>& exchange) {
  std::shared_ptr<Exchange> replaced;
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    replaced = std::move(poll_);
    poll_ = exchange;
    generation = ++pollGeneration_;
  }
  respond(replaced, jsonResponse(200, "{}"));
  std::weak_ptr<Session> weak = weak_from_this();
  const std::chrono::seconds timeout = settings().serverPushTimeout.count() > 0
                                           ? settings().serverPushTimeout
                                           : std::chrono::seconds(50);
  core_->executor.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(timeout),
                            [weak, generation] {
                              if (auto self = weak.lock()) self->pollTimedOut(generation);
                            });
}

void Session::pollTimedOut(std::uint64_t generation) {
  std::shared_ptr<Exchange> poll;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != pollGeneration_ || !poll_) return;
    poll = std::move(poll_);
  }
  touch();
  respond(poll, jsonResponse(200, "{}"));
}

// --- Session: what is sent -----------------------------------------------------------------

std::string Session::collectAnswer(std::uint64_t seq) {
  std::vector<dom::DomChange> changes;
  detail::collectChanges({app_->root(), ApplicationAccess::state(*app_).dialogs.get()}, changes);
  std::string out = "{\"n\":";
  out += std::to_string(++answers_);
  if (seq) {
    out += ",\"seq\":";
    out += std::to_string(seq);
  }
  appendApplicationMembers(out, ApplicationAccess::state(*app_), entryPath_, false);
  if (!changes.empty()) {
    out += ",\"ops\":";
    appendOperations(out, changes);
  }
  out += '}';
  return out;
}

const std::string& Session::collectPollAnswer() {
  lastPollAnswer_ = collectAnswer(0);
  lastPollNumber_ = answers_;
  return lastPollAnswer_;
}

void Session::answerPage(const std::shared_ptr<Exchange>& exchange) {
  Http::detail::ResponseData response;
  response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  response.headers.emplace_back("Cache-Control", "no-store");
  if (settings().cookieTracking) {
    // The same value again when the page load carried it: other tabs' sessions keep theirs.
    std::string cookie = std::string(kBrowserCookie) + "=" + browserSecret_ +
                         "; Path=" + entryPath_ + "; HttpOnly; SameSite=Strict";
    if (environment_->urlScheme() == "https") cookie += "; Secure";
    response.headers.emplace_back("Set-Cookie", std::move(cookie));
  }
  response.body = renderPage();
  respond(exchange, std::move(response));
}

std::string Session::renderPage() {
  ApplicationState& st = ApplicationAccess::state(*app_);
  std::string body;
  std::vector<dom::DomChange> actions;
  detail::renderHtml(*app_->root(), body, actions);
  detail::renderHtml(*st.dialogs, body, actions);

  std::string p =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  // Relative URLs resolve as they would at the entry point, whatever the internal path.
  p += "<base href=\"";
  dom::appendEscapedAttribute(p, entryPath_);
  p += "\"><title>";
  dom::appendEscapedText(p, st.title.toUTF8());
  p += "</title><link rel=\"icon\" href=\"";
  dom::appendEscapedAttribute(p, favicon_.empty() ? std::string("data:,") : favicon_);
  p += "\">";
  // The toolkit's own rules, then the theme's sheets, so that the application's own sheets
  // override both; the runtime replaces those marked data-wt-theme when the theme changes.
  p += "<style>";
  p += baseStyle();
  p += "</style>";
  for (const StyleSheet& sheet : themeStyleSheets(st)) {
    p += "<link rel=\"stylesheet\" ";
    p += dom::attributes::theme;
    p += " href=\"";
    dom::appendEscapedAttribute(p, sheet.link.url());
    p += "\" media=\"";
    dom::appendEscapedAttribute(p, sheet.media);
    p += "\">";
  }
  for (const StyleSheet& sheet : st.styleSheets) {
    p += "<link rel=\"stylesheet\" href=\"";
    dom::appendEscapedAttribute(p, sheet.link.url());
    p += "\" media=\"";
    dom::appendEscapedAttribute(p, sheet.media);
    p += "\">";
  }

  std::string boot = "{\"sid\":\"" + id_ + "\",\"tok\":\"" + token_ + "\",\"entry\":";
  appendJsonString(boot, entryPath_);
  boot += ",\"path\":";
  appendJsonString(boot, st.internalPath);
  const auto timeout =
      std::chrono::duration_cast<std::chrono::milliseconds>(settings().sessionTimeout);
  const long long keepAlive =
      timeout.count() > 0 ? std::max<long long>(timeout.count() / 3, 200) : 200000;
  boot += ",\"keepAlive\":" + std::to_string(keepAlive);
  if (settings().webSockets) boot += ",\"ws\":true";
  appendApplicationMembers(boot, st, entryPath_, true);
  if (!actions.empty()) {
    boot += ",\"ops\":";
    appendOperations(boot, actions);
  }
  boot += '}';
  // The JSON escapes '<', so the element's text cannot end early.
  p += "<script type=\"application/json\" id=\"wt-boot\">" + boot + "</script>";

  for (const RequiredScript& script : st.scripts) {
    p += "<script defer src=\"";
    dom::appendEscapedAttribute(p, script.url);
    p += "\"></script>";
  }
  p += "<script defer src=\"";
  dom::appendEscapedAttribute(
      p, entryPath_ + "?request=script&ver=" + std::string(runtimeScriptVersion()));
  p += "\"></script></head><body>";
  p += body;
  p += "</body></html>\n";
  return p;
}

}  // namespace Wt::web
