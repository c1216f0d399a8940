/*
 * Implements WApplication over an ApplicationState that holds its title, path, scripts, style
 * sheets, theme and widget tree; most setters only record a value and raise a change flag for a
 * later render to send. The constructor binds the application to the session under construction
 * when the calling thread holds that session's lock, and otherwise gives it a lock of its own.
 * UpdateLock takes that lock from other threads, swaps the thread's current context for the
 * application's, and on release asks the session for an update when changes are still unsent.
 */
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WCssTheme.h>
#include <Wt/WEnvironment.h>
#include <Wt/WLink.h>
#include <Wt/WTheme.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "core/detail/internal_path.h"
#include "web/ApplicationState.h"
#include "web/Current.h"
#include "web/Session.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

using web::ApplicationAccess;
using web::ApplicationState;
using web::CurrentContext;

// --- WApplication ----------------------------------------------------------------------------

WApplication::WApplication(const WEnvironment& env)
    : environment_(env), state_(std::make_unique<ApplicationState>()) {
  state_->internalPath = env.internalPath();
  CurrentContext& c = web::currentContext();
  // Binds to the session only when the session under construction uses this very environment and
  // this thread holds its lock under the context's token; an application made any other way
  // belongs to no session.
  if (web::Session* session = c.constructing;
      session && &session->environment() == &env && c.lock && c.lock->isHeld(c.token)) {
    // Made by the session's creator, which runs holding the session lock.
    state_->session = session;
    state_->lock = session->lock();
    c.app = this;
    // Cleared so that a second application made with the same environment during the same
    // construction is not bound to the session too.
    c.constructing = nullptr;
  } else {
    // Without a session, sessionId() returns an empty string, and triggerUpdate() and
    // resumeRendering() ask no session for an update.
    state_->lock = std::make_shared<web::SessionLock>(nullptr);
    if (!web::currentApplication()) {  // a context left behind by a lock released elsewhere is none
      c.app = this;
      c.lock = nullptr;
      c.token = 0;
    }
  }
  // Until the program sets another, the toolkit's plain CSS theme styles its widgets.
  state_->theme = std::make_shared<WCssTheme>("default");
  state_->tree.theme = state_->theme.get();
  root_ = std::make_unique<WContainerWidget>();
  if (state_->session) {
    // From now on only the thread holding the session may use its tree (see
    // WObject::isAccessibleFromThisThread()); widgets added under root_ follow it.
    setSessionLock(state_->lock.get());
    state_->tree.sessionLock = state_->lock.get();
  }
  detail::WidgetTreeAccess::join(*root_, &state_->tree);
  state_->dialogs = std::make_unique<detail::DialogLayer>();
  detail::WidgetTreeAccess::join(*state_->dialogs, &state_->tree);
}

WApplication::~WApplication() {
  root_.reset();
  // Dialogs the program still holds leave the tree and the session, and stay usable.
  state_->dialogs.reset();
  CurrentContext& c = web::currentContext();
  // Cleared only when this thread's context names this application, so another application's
  // context stays.
  if (c.app == this) c.app = nullptr;
}

const WString& WApplication::title() const { return state_->title; }

void WApplication::setTitle(const WString& title) {
  if (state_->title == title) return;
  state_->title = title;
  state_->titleChanged = true;
}

void WApplication::setInternalPath(const std::string& path, bool emitChange) {
  std::string normalised = detail::normaliseInternalPath(path);
  if (normalised == state_->internalPath) return;
  state_->internalPath = normalised;
  state_->internalPathChanged = true;
  if (emitChange) internalPathChanged_.emit(normalised);
}

std::string WApplication::internalPath() const { return state_->internalPath; }

std::string WApplication::bookmarkUrl(const std::string& internalPath) const {
  return web::internalPathUrl(environment_.deploymentPath(), internalPath);
}

std::string WApplication::sessionId() const {
  return state_->session ? state_->session->id() : std::string();
}

void WApplication::redirect(const std::string& url) { state_->redirect = url; }

void WApplication::quit() { state_->quit = true; }

bool WApplication::hasQuit() const { return state_->quit; }

void WApplication::triggerUpdate() {
  if (state_->session) state_->session->updateRequested();
}

// Returns false and adds nothing when the url, or a non-empty symbol, is already required: after
// require("a.js", "X"), require("b.js", "X") returns false.
bool WApplication::require(const std::string& url, const std::string& symbol) {
  for (const web::RequiredScript& script : state_->scripts)
    if (script.url == url || (!symbol.empty() && script.symbol == symbol)) return false;
  state_->scripts.push_back(web::RequiredScript{url, symbol});
  return true;
}

void WApplication::doJavaScript(const std::string& javascript, bool afterLoaded) {
  (afterLoaded ? state_->javaScriptAfter : state_->javaScriptBefore).push_back(javascript);
}

void WApplication::enableUpdates(bool enabled) { state_->updatesEnabled = enabled; }

bool WApplication::updatesEnabled() const { return state_->updatesEnabled; }

void WApplication::useStyleSheet(const WLink& link, const std::string& media) {
  for (const web::StyleSheet& sheet : state_->styleSheets)
    if (sheet.link == link && sheet.media == media) return;
  state_->styleSheets.push_back(web::StyleSheet{link, media});
}

void WApplication::deferRendering() { state_->deferred.fetch_add(1); }

// Decrements only while the count is above zero, retrying when another thread changed it; count
// keeps the value seen before the decrement. Only the step from 1 to 0 requests an update: after
// two deferRendering() calls, the first resume leaves 1 and asks nothing, the second asks. At 0 a
// resume changes nothing.
void WApplication::resumeRendering() {
  int count = state_->deferred.load();
  while (count > 0 && !state_->deferred.compare_exchange_weak(count, count - 1)) {
  }
  if (count == 1 && state_->session) state_->session->updateRequested();
}

WApplication* WApplication::instance() { return web::currentApplication(); }

std::shared_ptr<WTheme> WApplication::theme() const { return state_->theme; }

void WApplication::setTheme(const std::shared_ptr<WTheme>& theme) {
  if (theme == state_->theme) return;
  // The old theme goes after the new one is in place: releasing it may run other code (a
  // binding's reference).
  std::shared_ptr<WTheme> old = std::exchange(state_->theme, theme);
  // The tree keeps a raw pointer; the shared pointer in state_ keeps the theme alive while the
  // tree uses it.
  state_->tree.theme = theme.get();
  state_->themeChanged = true;
  // Every widget's classes may change: each builds its element again and sends what differs.
  for (const auto& [id, widget] : state_->tree.byId) detail::Renderer::markDirty(*widget);
}

std::string WApplication::resourcesUrl() { return "/resources/"; }

// --- UpdateLock ------------------------------------------------------------------------------

struct WApplication::UpdateLock::Held {
  WApplication* app = nullptr;
  std::shared_ptr<web::SessionLock> lock;
  web::SessionLock::Token token = 0;
  CurrentContext saved;  // the taking thread's context before
  std::thread::id thread;
};

// ok_ stays false and nothing is held when app is null, its session is ending or acquire() returns
// a zero token. When this thread already holds the lock, ok_ is set without held_, so the
// destructor releases nothing.
WApplication::UpdateLock::UpdateLock(WApplication* app) {
  if (!app) return;
  const std::shared_ptr<web::SessionLock> lock = app->state_->lock;
  CurrentContext& c = web::currentContext();
  if (c.lock && c.lock == lock && lock->isHeld(c.token)) {
    ok_ = true;  // this thread holds it already
    return;
  }
  if (web::Session* session = app->state_->session; session && session->isEnding()) return;
  const web::SessionLock::Token token = lock->acquire();
  if (!token) return;
  held_ = std::make_unique<Held>();
  held_->app = app;
  held_->lock = lock;
  held_->token = token;
  // The saved context is restored on release; until then WApplication::instance() on this thread
  // returns app.
  held_->saved = std::move(c);
  held_->thread = std::this_thread::get_id();
  c = CurrentContext{app, lock, token, nullptr};
  ok_ = true;
}

WApplication::UpdateLock::~UpdateLock() {
  if (!held_) return;
  Held& h = *held_;
  CurrentContext& c = web::currentContext();
  // Restores only on the taking thread, and only if the context still names this lock and token,
  // so a context set meanwhile by another holder is left alone.
  if (h.thread == std::this_thread::get_id() && c.lock == h.lock && c.token == h.token)
    c = std::move(h.saved);

  // Still holding the lock: decide whether the page has to hear about what changed.
  web::Session* session = h.app->state_->session;
  bool push = false;
  if (session && !session->isEnding()) {
    push = web::hasUnsentChanges(*h.app) || session->hasHeldResponse();
  }
  const std::shared_ptr<web::SessionLock> lock = std::move(h.lock);
  const web::SessionLock::Token token = h.token;
  // A shared pointer keeps the session alive across the release, since updateRequested() runs only
  // after the lock is given up; held_ goes first, while the lock is still held.
  std::shared_ptr<web::Session> keep = push ? session->shared_from_this() : nullptr;
  held_.reset();
  lock->release(token);
  if (keep) keep->updateRequested();
}

// --- the state's helpers ---------------------------------------------------------------------

namespace web {

// Unlike setInternalPath(), takes path as given without normalising it, sets no change flag, and
// emits whenever the path differs.
void ApplicationAccess::browserNavigated(WApplication& app, const std::string& path) {
  ApplicationState& st = *app.state_;
  if (path == st.internalPath) return;
  st.internalPath = path;
  app.internalPathChanged_.emit(path);
}

std::vector<StyleSheet> themeStyleSheets(const ApplicationState& state) {
  std::vector<StyleSheet> sheets;
  if (!state.theme) return sheets;
  for (const WLinkedCssStyleSheet& sheet : state.theme->styleSheets())
    sheets.push_back(StyleSheet{sheet.link, sheet.media});
  return sheets;
}

bool hasUnsentChanges(const WApplication& app) {
  const ApplicationState& state = ApplicationAccess::state(app);
  return detail::hasChanges(*app.root()) || detail::hasChanges(*state.dialogs) ||
         state.hasPending();
}

// An entry path of "/" adds no prefix. The root path yields the entry path, or "/" when that is
// "/" too: entry "/app" gives "/app", entry "/" gives "/". Any other path is appended, encoded, to
// the prefix.
std::string internalPathUrl(const std::string& entryPath, const std::string& internalPath) {
  const std::string path = detail::normaliseInternalPath(internalPath);
  std::string url = entryPath == "/" ? std::string() : entryPath;
  if (path == "/") return url.empty() ? path : url;
  detail::appendPathEncoded(url, path);
  return url;
}

}  // namespace web

}  // namespace Wt
