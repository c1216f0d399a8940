// The window that implements a WDialog: the element the page shows, with the title bar, the
// contents and the footer in it.
#pragma once

#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>
#include <Wt/WWebWidget.h>

#include <memory>
#include <vector>

namespace Wt {
class WContainerWidget;
class WDialog;
}  // namespace Wt

namespace Wt::detail {

/// A dialog's window; toolkit-internal.
class DialogWindow : public WWebWidget {
 public:
  /// Creates the window of dialog, with its three parts.
  explicit DialogWindow(WDialog& dialog);
  /// Destroys the window and its parts.
  ~DialogWindow() override;

  /// Returns the title bar.
  WContainerWidget* titleBar() const { return titleBar_.get(); }
  /// Returns the contents.
  WContainerWidget* contents() const { return contents_.get(); }
  /// Returns the footer.
  WContainerWidget* footer() const { return footer_.get(); }

  /// Emitted when Escape is pressed with the focus in the window.
  EventSignal<>& escapePressed();
  /// Emitted by the page with the size the user resized the window to.
  JSignal<int, int>& resizedByUser() { return resizedByUser_; }

  /// Builds the element again for the next update.
  void update() { repaint(); }

  /// Returns the title bar, the contents and the footer.
  std::vector<WWidget*> children() const override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override { return 3; }
  WWidget* domChild(int index) const override;
  void childDestroyed(WWidget* child) override;
  void styleChildElement(const WWidget& child, dom::DomElement& element) const override;

 private:
  const WDialog& dialog_;
  std::unique_ptr<WContainerWidget> titleBar_;
  std::unique_ptr<WContainerWidget> contents_;
  std::unique_ptr<WContainerWidget> footer_;
  JSignal<int, int> resizedByUser_{this, "resized"};
};

}  // namespace Wt::detail
