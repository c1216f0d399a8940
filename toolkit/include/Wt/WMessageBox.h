// Wt::WMessageBox: a dialog with a text, an icon and standard buttons, with
// Wt::StandardButton and Wt::Icon, which only make sense with it.
#pragma once

#include <Wt/WDialog.h>
#include <Wt/WFlags.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <utility>
#include <vector>

namespace Wt {

class WPushButton;
class WText;

/// A standard button of a message box; buttons combine as WFlags<StandardButton>.
enum class StandardButton {
  None = 0x00,    ///< no button
  Ok = 0x01,      ///< Ok
  Cancel = 0x02,  ///< Cancel
  Yes = 0x04,     ///< Yes
  No = 0x08,      ///< No
  Abort = 0x10,   ///< Abort
  Retry = 0x20,   ///< Retry
  Ignore = 0x40,  ///< Ignore
  YesAll = 0x80,  ///< Yes to All
  NoAll = 0x100,  ///< No to All
};

W_DECLARE_OPERATORS_FOR_FLAGS(StandardButton)

/// The icon of a message box.
enum class Icon {
  None = 0,         ///< no icon
  Information = 1,  ///< an information icon
  Warning = 2,      ///< a warning icon
  Critical = 3,     ///< a critical error icon
  Question = 4,     ///< a question icon
};

/// A modal dialog that shows a text, an icon and buttons.
///
/// A click on one of its buttons sets buttonResult(), closes the box (done(Accepted)) and
/// emits buttonClicked() with the button. Closed otherwise (Escape, the close icon,
/// reject()), its buttonResult() is StandardButton::None.
class WMessageBox : public WDialog {
 public:
  /// Creates an empty message box without buttons.
  WMessageBox();
  /// Creates a message box with a caption, a text, an icon and buttons.
  WMessageBox(const WString& caption, const WString& text, Icon icon,
              WFlags<StandardButton> buttons);
  /// Destroys the message box.
  ~WMessageBox() override;

  /// Sets the text (plain text).
  void setText(const WString& text);
  /// Returns the text.
  WString text() const;
  /// Returns the widget that shows the text.
  WText* textWidget() const { return text_; }

  /// Sets the icon.
  void setIcon(Icon icon);
  /// Returns the icon.
  Icon icon() const { return icon_; }

  /// Replaces the standard buttons by those in buttons, in the order of StandardButton; bits
  /// that name no button are ignored.
  void setStandardButtons(WFlags<StandardButton> buttons);
  /// Returns the standard buttons shown.
  WFlags<StandardButton> standardButtons() const { return buttons_; }
  /// Returns the button for a standard button, or null when it is not shown.
  WPushButton* button(StandardButton b) const;

  /// Returns the button the user chose (None when the box was closed otherwise).
  StandardButton buttonResult() const { return buttonResult_; }
  /// Emitted with the button the user clicked, after the box closed.
  Signal<StandardButton>& buttonClicked() { return buttonClicked_; }

  /// Closes the box; buttonResult() is None unless a button closed it.
  void done(DialogCode r) override;

  /// Gives the focus (as showing the box does) to its default button, the Ok or Yes button,
  /// else its first; to the box itself when it has no buttons.
  void setFocus(bool focus = true) override;

  /// Returns the label of a standard button ("Ok", "Yes to All", ...).
  static WString standardButtonText(StandardButton b);

 private:
  WText* iconText_ = nullptr;  // in the contents
  WText* text_ = nullptr;      // in the contents
  std::vector<std::pair<StandardButton, Core::observing_ptr<WPushButton>>> shown_;  // footer
  Signal<StandardButton> buttonClicked_;
  WFlags<StandardButton> buttons_;
  StandardButton buttonResult_ = StandardButton::None;
  Icon icon_ = Icon::None;

  void onButtonClick(StandardButton b);
};

}  // namespace Wt
