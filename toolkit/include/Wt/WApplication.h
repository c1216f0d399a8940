// Wt::WApplication: the application of one session (its widget tree and page-wide state),
// with UpdateLock, which only makes sense with it.
#pragma once

#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <memory>
#include <string>

namespace Wt {

class WContainerWidget;
class WEnvironment;
class WLink;
class WTheme;

namespace web {
struct ApplicationAccess;
struct ApplicationState;
}  // namespace web

/// The application of one session: the root of its widget tree and what belongs to the whole
/// page (title, style sheets, scripts, internal path, server push).
///
/// A server creates one per session with the entry point's creator; everything that touches
/// it runs holding the session's lock, with instance() set to it. An application can also be
/// made with no server running (from an environment that tests build), for rendering alone.
class WApplication : public WObject {
 public:
  /// Holds the session's lock, so that another thread may change the application and its
  /// widgets; the changes are pushed to the page when the lock goes, if updates are enabled.
  ///
  /// Blocks until the lock is free. The thread that already holds it (a slot, a posted
  /// function) takes it again at no cost. The lock is not tied to a thread: it may be
  /// released on another one than the one that took it.
  class UpdateLock {
   public:
    /// Takes the lock of app's session; fails (false) when the session has ended or is ending.
    explicit UpdateLock(WApplication* app);
    /// Releases the lock; restores instance() on the thread that took it if it is this one.
    ~UpdateLock();

    /// Whether the lock is held.
    explicit operator bool() const { return ok_; }

    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

   private:
    struct Held;
    std::unique_ptr<Held> held_;  // null when taken again by its holder, or not taken
    bool ok_ = false;
  };

  /// Creates the application and its root container for the session env describes.
  explicit WApplication(const WEnvironment& env);
  /// Destroys the widget tree, then the application.
  ~WApplication() override;

  /// Returns the root container, rendered as the page's body.
  WContainerWidget* root() const { return root_.get(); }

  /// Returns the environment of the session.
  const WEnvironment& environment() const { return environment_; }

  /// Returns the window title.
  const WString& title() const;
  /// Sets the window title.
  void setTitle(const WString& title);

  /// Changes the internal path; the browser's URL follows (a new history entry). With
  /// emitChange, internalPathChanged() is emitted when the path changes.
  void setInternalPath(const std::string& path, bool emitChange = false);
  /// Returns the internal path: "/" or a path starting with '/'.
  std::string internalPath() const;
  /// Emitted with the new internal path when the user navigates (links to internal paths,
  /// back and forward), or by setInternalPath(path, true).
  Signal<std::string>& internalPathChanged() { return internalPathChanged_; }
  /// Returns the URL of the page at an internal path (absolute path, no host).
  std::string bookmarkUrl(const std::string& internalPath) const;

  /// Returns the session id ("" with no session).
  std::string sessionId() const;

  /// Makes the browser load url after the current response.
  void redirect(const std::string& url);
  /// Ends the session after the current response; the page shows that it ended.
  void quit();
  /// Whether quit() was called.
  bool hasQuit() const;

  /// Pushes pending changes to the page now (with updates enabled).
  void triggerUpdate();

  /// Loads a script into the page (scripts load in order) unless that URL, or with a symbol
  /// that symbol, was required before; returns false when it was.
  bool require(const std::string& url, const std::string& symbol = std::string());

  /// Runs JavaScript in the page: after the changes of the response and the required scripts
  /// when afterLoaded, else before the changes.
  void doJavaScript(const std::string& javascript, bool afterLoaded = true);

  /// Enables (or disables) server push: the page keeps a request open for changes made
  /// outside of its own events (posted functions, update locks, timers).
  void enableUpdates(bool enabled = true);
  /// Whether server push is enabled.
  bool updatesEnabled() const;

  /// Adds a style sheet (a <link> in the page's head); the same link and media twice is one.
  void useStyleSheet(const WLink& link, const std::string& media = "all");

  /// Holds the response to the current request until as many resumeRendering() calls.
  void deferRendering();
  /// Undoes one deferRendering(); the last one releases the response. From any thread.
  void resumeRendering();

  /// Returns the application of the session this thread works for, or null.
  static WApplication* instance();

  /// Toolkit-internal, for language bindings: installs a function run on a worker thread,
  /// with no toolkit lock held, after a session's application was destroyed; it is given
  /// the address the application had, as a key only.
  static void setSessionEndedHook(void (*hook)(const void* application) noexcept) noexcept;

  /// Returns the theme: WCssTheme("default") until another is set; null after setTheme(nullptr).
  std::shared_ptr<WTheme> theme() const;
  /// Sets the theme: its style sheets replace the previous theme's in the page (before the
  /// application's own), and every widget renders again with its classes.
  void setTheme(const std::shared_ptr<WTheme>& theme);

  /// Returns the URL under which the toolkit's resources are served ("/resources/").
  static std::string resourcesUrl();

 private:
  friend struct web::ApplicationAccess;

  const WEnvironment& environment_;
  std::unique_ptr<web::ApplicationState> state_;
  std::unique_ptr<WContainerWidget> root_;
  Signal<std::string> internalPathChanged_;
};

}  // namespace Wt
