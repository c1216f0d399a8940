// Wt::WDialog: a window over the page with a title bar, contents and a footer, and
// Wt::DialogCode, the result it finishes with.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <vector>

namespace Wt {

class WContainerWidget;
class WText;

namespace detail {
class DialogLayer;
class DialogWindow;
}  // namespace detail

/// The result of a dialog.
enum class DialogCode {
  Rejected = 0,  ///< closed with reject(), the close icon or Escape
  Accepted = 1,  ///< closed with accept()
};

/// A dialog window: a title bar (the caption and an optional close icon), the contents and
/// a footer, shown over the page.
///
/// Unlike other widgets a dialog needs no parent: made while a session's application is
/// current (or shown in one later), it lives in the application's dialog layer, outside the
/// root's flow, and is hidden until show(). accept(), reject() and done() hide it and emit
/// finished(). A modal dialog (the default) covers the page beneath it: the page ignores
/// clicks and keys there, and so does the server, which drops events of widgets under it. The
/// user moves a dialog by its title bar and, when resizable, resizes it by its corner.
///
/// A composite widget: the window the page shows implements it.
class WDialog : public WCompositeWidget {
 public:
  /// Creates a hidden dialog with an empty title.
  WDialog();
  /// Creates a hidden dialog with a window title.
  explicit WDialog(const WString& windowTitle);
  /// Destroys the dialog and what it contains; it leaves the page.
  ~WDialog() override;

  /// Sets the title shown in the title bar.
  void setWindowTitle(const WString& title);
  /// Returns the title.
  WString windowTitle() const;

  /// Shows or hides the title bar (shown by default).
  void setTitleBarEnabled(bool enabled);
  /// Whether the title bar is shown.
  bool isTitleBarEnabled() const;

  /// Returns the title bar's container (the caption and the close icon are in it).
  WContainerWidget* titleBar() const;
  /// Returns the container for the dialog's contents.
  WContainerWidget* contents() const;
  /// Returns the footer's container, where buttons usually go.
  WContainerWidget* footer() const;

  /// Hides the dialog with result r and emits finished(r).
  virtual void done(DialogCode r);
  /// Closes the dialog with the result Accepted.
  virtual void accept();
  /// Closes the dialog with the result Rejected.
  virtual void reject();
  /// Makes Escape, pressed while the focus is in the dialog, reject it (or not).
  void rejectWhenEscapePressed(bool enable = true);

  /// Returns the result of the last done() (Rejected before).
  DialogCode result() const { return result_; }
  /// Emitted with the result when the dialog closes.
  Signal<DialogCode>& finished() { return finished_; }

  /// Sets whether the dialog blocks the page beneath it (modal by default).
  void setModal(bool modal);
  /// Whether the dialog is modal.
  bool isModal() const { return modal_; }

  /// Shows or hides a close icon in the title bar, which rejects the dialog.
  void setClosable(bool closable);
  /// Whether the title bar has a close icon.
  bool closable() const { return closable_; }

  /// Sets whether the user may resize the dialog by its corner; the size the user gives it
  /// becomes the widget's width and height.
  void setResizable(bool resizable);
  /// Whether the user may resize the dialog.
  bool resizable() const { return resizable_; }

  /// Sets whether the user may move the dialog by its title bar (movable by default).
  void setMovable(bool movable);
  /// Whether the user may move the dialog.
  bool movable() const { return movable_; }

  /// Emitted with the width and height (pixels) after the user resized the dialog.
  Signal<int, int>& resized() { return resizedSignal_; }

  /// Shows the dialog on top of the others (and focuses it), or hides it.
  void setHidden(bool hidden, const WAnimation& animation = WAnimation()) override;

 private:
  friend class detail::DialogLayer;
  friend class detail::DialogWindow;

  detail::DialogWindow* window_ = nullptr;  // the implementation
  Core::observing_ptr<WText> caption_;      // in the title bar, unless the program removed it
  Core::observing_ptr<WText> closeIcon_;    // in the title bar, unless the program removed it
  Signal<DialogCode> finished_;
  Signal<int, int> resizedSignal_;
  DialogCode result_ = DialogCode::Rejected;
  int stackOrder_ = 0;  // set by the layer: higher is on top
  bool modal_ = true;
  bool closable_ = false;
  bool resizable_ = false;
  bool movable_ = true;
  bool escapeRejects_ = false;
  bool escapeConnected_ = false;

  detail::DialogLayer* layer() const;
  void userResized(int width, int height);
  // The window's element shows the dialog's state: it is built again.
  void updateWindow();
};

}  // namespace Wt
