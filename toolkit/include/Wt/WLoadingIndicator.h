// Wt::WLoadingIndicator and its two kinds: what the page shows while it waits for the server.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WString.h>

namespace Wt {

class WText;

/// A widget the page shows only while the answer to an event is pending for longer than a
/// moment; placed anywhere in the page, it stays out of sight otherwise.
class WLoadingIndicator : public WCompositeWidget {
 public:
  /// Sets the message shown to the user.
  virtual void setMessage(const WString& text) = 0;

 protected:
  WLoadingIndicator() = default;
  /// Marks the implementation as a loading indicator for the page's runtime.
  void markIndicator();
};

/// A small text ("Loading...") at the top right corner of the window.
class WDefaultLoadingIndicator : public WLoadingIndicator {
 public:
  /// Creates the indicator with its default message.
  WDefaultLoadingIndicator();
  void setMessage(const WString& text) override;
  /// Returns the message.
  WString message() const;

 private:
  WText* text_;
};

/// A translucent cover over the page with a message in its middle.
class WOverlayLoadingIndicator : public WLoadingIndicator {
 public:
  /// Creates the indicator with style classes for the whole, the cover and the text (empty:
  /// the indicator's own look).
  explicit WOverlayLoadingIndicator(const WString& styleClass = WString(),
                                    const WString& backgroundStyleClass = WString(),
                                    const WString& textStyleClass = WString());
  void setMessage(const WString& text) override;
  /// Returns the message.
  WString message() const;

 private:
  WText* text_;
};

}  // namespace Wt
