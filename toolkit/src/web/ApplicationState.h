// The page-wide state of a WApplication that the web layer reads and sends: what changed
// since the last response, the session the application belongs to, and its lock.
#pragma once

#include <Wt/WApplication.h>
#include <Wt/WLink.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../widgets/detail/DialogLayer.h"
#include "../widgets/detail/PageState.h"
#include "../widgets/detail/WidgetTree.h"
#include "SessionLock.h"

namespace Wt::web {

class Session;

/// A style sheet of the page.
struct StyleSheet {
  WLink link;
  std::string media;
};

/// The style sheets of the application's theme (none without one).
std::vector<StyleSheet> themeStyleSheets(const ApplicationState& state);

/// A script the page loads (WApplication::require()).
struct RequiredScript {
  std::string url;
  std::string symbol;
};

/// Everything of an application beyond its widget tree; read and written holding the
/// session lock, except where a member says otherwise.
struct ApplicationState {
  Session* session = nullptr;         ///< null for an application of no session
  std::shared_ptr<SessionLock> lock;  ///< the session's lock, or the application's own
  detail::WidgetTree tree;            ///< the root's tree: its session and its index by id
  /// Where the application's dialogs are shown: after the root, in the same tree. Declared
  /// after the tree, so that it lets its dialogs go while the tree is still there.
  std::unique_ptr<detail::DialogLayer> dialogs;

  WString title;
  bool titleChanged = false;  ///< since the last response
  std::string internalPath = "/";
  bool internalPathChanged = false;  ///< the page's URL has to follow
  std::vector<StyleSheet> styleSheets;
  std::size_t styleSheetsSent = 0;
  std::vector<RequiredScript> scripts;
  std::size_t scriptsSent = 0;
  std::vector<std::string> javaScriptBefore;  ///< doJavaScript(js, false), not yet sent
  std::vector<std::string> javaScriptAfter;   ///< doJavaScript(js, true), not yet sent
  std::string redirect;
  bool quit = false;
  bool updatesEnabled = false;
  bool updatesSent = false;      ///< pushWanted() as the page last heard it
  std::atomic<int> deferred{0};  ///< deferRendering() count; resumeRendering() from anywhere
  std::shared_ptr<WTheme> theme;
  bool themeChanged = false;        ///< the page links another theme's style sheets since
  std::string selectionOwner;       ///< the focused text field at the last event ("" for none)
  detail::TextSelection selection;  ///< its selection then
  /// An object beyond the widget tree whose signals the page emits (a browser notification):
  /// its id, kept so that looking it up reads nothing of an object since destroyed.
  struct SignalObject {
    std::string id;
    Core::observing_ptr<WObject> object;
  };
  std::vector<SignalObject> signalObjects;

  /// Lets the page emit the signals of object, which is no widget of the tree.
  void routeSignalsOf(WObject& object) {
    std::erase_if(signalObjects, [](const SignalObject& o) { return !o.object; });
    for (const SignalObject& o : signalObjects)
      if (o.object.get() == &object) return;
    signalObjects.push_back(SignalObject{object.id(), &object});
  }
  /// Returns the routed object of id, or null (never routed, or destroyed since).
  WObject* signalObject(const std::string& id) const {
    for (const SignalObject& o : signalObjects)
      if (o.id == id) return o.object.get();
    return nullptr;
  }

  /// Whether the page keeps a channel open for pushed changes: the program enabled updates,
  /// or a timer of the session runs (in Wt a timer's firing is an event of the page, so its
  /// changes reach the page without server push).
  bool pushWanted() const;

  /// Whether something beyond the widget tree waits to be sent.
  bool hasPending() const {
    return titleChanged || internalPathChanged || styleSheetsSent < styleSheets.size() ||
           scriptsSent < scripts.size() || !javaScriptBefore.empty() || !javaScriptAfter.empty() ||
           !redirect.empty() || quit || pushWanted() != updatesSent || themeChanged;
  }
};

/// The web layer's door into WApplication.
struct ApplicationAccess {
  /// Returns the application's state.
  static ApplicationState& state(WApplication& app) { return *app.state_; }
  /// Returns the application's state.
  static const ApplicationState& state(const WApplication& app) { return *app.state_; }
  /// Sets the internal path the browser navigated to and emits internalPathChanged().
  static void browserNavigated(WApplication& app, const std::string& path);
};

/// Whether app has something to send: marked changes in its widget tree, or page-wide state
/// that waits (ApplicationState::hasPending()).
bool hasUnsentChanges(const WApplication& app);

/// Returns the URL of the page at internal path for an entry point at entryPath: the path
/// normalised and percent-encoded after the entry path (the runtime's pathUrl() writes the
/// same).
std::string internalPathUrl(const std::string& entryPath, const std::string& internalPath);

}  // namespace Wt::web
