// Wt::WNotification: a notification the browser shows (the Web Notification API).
#pragma once

#include <Wt/WJavaScript.h>
#include <Wt/WLink.h>
#include <Wt/WObject.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>

namespace Wt {

class WApplication;

/// A notification of the browser (outside the page), with events back from it. It is sent
/// to the page of the application current at send(); the object's id is the notification's
/// tag, so sending it again replaces the one shown.
class WNotification : public WObject {
 public:
  /// Whether the user lets the page show notifications.
  enum class Permission { Default = 0, Granted = 1, Denied = 2 };

  /// Creates a notification of a title and a body.
  explicit WNotification(const WString& title = WString(), const WString& body = WString());
  ~WNotification() override;

  /// Sets the title.
  void setTitle(const WString& title) { title_ = title; }
  /// Returns the title.
  const WString& title() const { return title_; }
  /// Sets the body text.
  void setBody(const WString& body) { body_ = body; }
  /// Returns the body text.
  const WString& body() const { return body_; }
  /// Sets the icon's image.
  void setIcon(const WLink& link) { icon_ = link; }
  /// Returns the icon's image.
  const WLink& icon() const { return icon_; }
  /// Sets the badge's image (shown where there is no room for the icon).
  void setBadge(const WLink& link) { badge_ = link; }
  /// Returns the badge's image.
  const WLink& badge() const { return badge_; }
  /// Sets whether the notification shows without sound or vibration.
  void setSilent(bool enable = true) { silent_ = enable; }
  /// Whether the notification is silent.
  bool silent() const { return silent_; }
  /// Sets whether the notification stays until the user acts on it.
  void setRequireInteraction(bool enable = true) { requireInteraction_ = enable; }
  /// Whether the notification stays until the user acts on it.
  bool requireInteraction() const { return requireInteraction_; }

  /// Shows the notification in the current application's page, asking the user's permission
  /// first when the page has neither got nor been refused it; nothing without an application.
  void send();
  /// Closes the notification shown; nothing when it was not sent.
  void close();

  /// Signal emitted when the user clicked the notification.
  JSignal<>& clicked() { return clicked_; }
  /// Signal emitted when the notification closed.
  JSignal<>& closed() { return closed_; }
  /// Signal emitted when the notification showed.
  JSignal<>& shown() { return shown_; }
  /// Signal emitted when the notification could not show (no permission, no support).
  JSignal<>& error() { return error_; }

 private:
  WString title_;
  WString body_;
  WLink icon_;
  WLink badge_;
  bool silent_ = false;
  bool requireInteraction_ = false;
  Core::observing_ptr<WApplication> app_;  // where it was sent
  JSignal<> clicked_{this, "clicked"};
  JSignal<> closed_{this, "closed"};
  JSignal<> shown_{this, "shown"};
  JSignal<> error_{this, "error"};
};

}  // namespace Wt
