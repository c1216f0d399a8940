/*
 * Shows a browser notification by sending a script to the page. send() builds an options literal
 * from the body, icon, badge and the silent and requireInteraction flags. The script shows the
 * notification under a tag made from the object's id, asking for permission first when the user
 * has not answered yet. Each shown notification is kept by that tag in a map on the page, so a
 * repeated send() closes the one already shown before making a new one, and close() finds it
 * there. The page reports clicked, shown, error and closed through Wt.emit under the same tag.
 */
#include <Wt/WApplication.h>
#include <Wt/WNotification.h>

#include <string>

#include "core/detail/js_literal.h"
#include "widgets/detail/PageState.h"

namespace Wt {

namespace {

// The page keeps its notifications by tag in a map of its own, so that close() and a new
// send() of the same object find the one shown.
const char* const kStore = "(window.WtNotifications||(window.WtNotifications=new Map()))";

}  // namespace

WNotification::WNotification(const WString& title, const WString& body)
    : title_(title), body_(body) {}

WNotification::~WNotification() = default;

void WNotification::send() {
  WApplication* app = WApplication::instance();
  // Without a current application there is no page to script, so send() does nothing.
  if (!app) return;
  // The application is remembered so that close() can later check that it runs in that same
  // application.
  app_ = app;
  detail::routeSignalsOf(*app, *this);
  using detail::jsStringLiteral;
  // The id, as a quoted JavaScript literal, is both the notification's tag and its key in the
  // page's map; close() looks it up by the same id.
  const std::string tag = jsStringLiteral(id());
  std::string options = "{body:" + jsStringLiteral(body_.toUTF8()) + ",tag:" + tag +
                        ",silent:" + (silent_ ? "true" : "false") +
                        ",requireInteraction:" + (requireInteraction_ ? "true" : "false");
  // Icon and badge go into the options only when set, so the object never carries an empty URL.
  if (!icon_.isNull()) options += ",icon:" + jsStringLiteral(icon_.url());
  if (!badge_.isNull()) options += ",badge:" + jsStringLiteral(badge_.url());
  options += "}";
  // Asks for permission when the user has not answered yet; a refusal is an error.
  app->doJavaScript("(function(){var t=" + tag + ",s=" + kStore +
                    ";function e(n){Wt.emit(t,n);}"
                    "if(typeof Notification!=='function'){e('error');return;}"
                    "function show(){var o=s.get(t);if(o){o.onclose=null;o.close();}"
                    "var n=new Notification(" +
                    jsStringLiteral(title_.toUTF8()) + "," + options +
                    ");s.set(t,n);"
                    "n.onclick=function(){e('clicked');};"
                    "n.onshow=function(){e('shown');};"
                    "n.onerror=function(){e('error');};"
                    "n.onclose=function(){if(s.get(t)===n)s.delete(t);e('closed');};}"
                    "if(Notification.permission==='granted')show();"
                    "else if(Notification.permission==='denied')e('error');"
                    "else Promise.resolve(Notification.requestPermission()).then(function(p){"
                    "if(p==='granted')show();else e('error');},function(){e('error');});})();");
}

void WNotification::close() {
  WApplication* app = app_.get();
  // Does nothing before any send(), or when called while a different application is current.
  if (!app || app != WApplication::instance()) return;
  app->doJavaScript("(function(){var s=" + std::string(kStore) + ",n=s.get(" +
                    detail::jsStringLiteral(id()) + ");if(n)n.close();})();");
}

}  // namespace Wt
