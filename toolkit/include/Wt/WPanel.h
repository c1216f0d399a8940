// Wt::WPanel: a frame with an optional title bar around one central widget.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <memory>

namespace Wt {

class WContainerWidget;
class WText;

/// A panel: a title bar (shown once it has a title, or on request) above a body that holds
/// the central widget.
///
/// A collapsible panel shows a collapse button in its title bar; clicking it, or the title,
/// hides or shows the body. collapsed() and expanded() report what the user did;
/// setCollapsed(), collapse() and expand() change the panel quietly.
class WPanel : public WCompositeWidget {
 public:
  /// Creates a panel without a title bar and with an empty body.
  WPanel();
  /// Destroys the panel and its central widget.
  ~WPanel() override;

  /// Sets the title, which turns the title bar on.
  void setTitle(const WString& title);
  /// Returns the title.
  WString title() const;
  /// Shows or hides the title bar.
  void setTitleBar(bool enable);
  /// Whether the title bar is shown.
  bool titleBar() const;
  /// Returns the title bar.
  WContainerWidget* titleBarWidget() const { return titleBar_; }

  /// Makes the panel collapsible (which turns the title bar on), or not.
  void setCollapsible(bool on);
  /// Whether the panel is collapsible.
  bool isCollapsible() const { return collapsible_; }
  /// Collapses (hides the body) or expands the panel.
  void setCollapsed(bool on);
  /// Whether the panel is collapsed.
  bool isCollapsed() const { return collapsed_; }
  /// Collapses the panel.
  void collapse() { setCollapsed(true); }
  /// Expands the panel.
  void expand() { setCollapsed(false); }

  /// Sets the central widget, destroying the previous one.
  void setCentralWidget(std::unique_ptr<WWidget> widget);
  /// Returns the central widget, or null.
  WWidget* centralWidget() const { return central_; }

  /// Emitted when the user collapses the panel.
  Signal<>& collapsed() { return collapsedSignal_; }
  /// Emitted when the user expands the panel.
  Signal<>& expanded() { return expandedSignal_; }

 private:
  WContainerWidget* frame_;
  WContainerWidget* titleBar_;
  WText* collapseButton_;
  WText* titleText_;
  WContainerWidget* body_;
  WWidget* central_ = nullptr;  // a child of body_, or null
  bool collapsible_ = false;
  bool collapsed_ = false;
  Signal<> collapsedSignal_;
  Signal<> expandedSignal_;

  void toggledByUser();
};

}  // namespace Wt
