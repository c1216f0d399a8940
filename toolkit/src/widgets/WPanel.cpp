/*
 * Builds a panel as a frame container holding a title bar and a body. The title bar carries a
 * collapse button and a title text, and the body holds at most one central widget. The title bar
 * starts hidden and is shown by setTitle() or setCollapsible(true). Collapsing hides the body,
 * swaps the button's triangle and tool tip and toggles the Wt-collapsed class on the frame. Only a
 * user's click goes through toggledByUser(), which then emits the collapsed or expanded signal;
 * setCollapsed() called by the program emits neither.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WPanel.h>
#include <Wt/WText.h>
#include <Wt/WTheme.h>

#include <utility>

#include "widgets/detail/Adoption.h"
#include "widgets/detail/IconButton.h"

namespace Wt {

namespace {

const char* const kExpandedIcon = "\u25be";   // a small down-pointing triangle
const char* const kCollapsedIcon = "\u25b8";  // a small right-pointing triangle

}  // namespace

WPanel::WPanel() {
  frame_ = setNewImplementation<WContainerWidget>();
  frame_->setStyleClass("Wt-panel");
  frame_->setThemeRole(PanelRole);
  titleBar_ = frame_->addNew<WContainerWidget>();
  titleBar_->setStyleClass("Wt-panel-title");
  titleBar_->setThemeRole(PanelTitleBar);
  // Stays hidden until a title is set or the panel is made collapsible.
  titleBar_->hide();
  collapseButton_ =
      titleBar_->addNew<detail::IconButton>(WString::fromUTF8(kExpandedIcon), "Collapse");
  collapseButton_->setStyleClass("Wt-collapse-button");
  collapseButton_->hide();
  collapseButton_->clicked().connect(this, [this] { toggledByUser(); });
  titleText_ = titleBar_->addNew<WText>();
  titleText_->setStyleClass("Wt-panel-title-text");
  // Clicks on the title toggle the panel only while it is collapsible.
  titleText_->clicked().connect(this, [this] {
    if (collapsible_) toggledByUser();
  });
  body_ = frame_->addNew<WContainerWidget>();
  body_->setStyleClass("Wt-panel-body");
  body_->setThemeRole(PanelBody);
}

WPanel::~WPanel() = default;

void WPanel::setTitle(const WString& title) {
  titleText_->setText(title);
  setTitleBar(true);
}

WString WPanel::title() const { return titleText_->text(); }

void WPanel::setTitleBar(bool enable) { titleBar_->setHidden(!enable); }

bool WPanel::titleBar() const { return !titleBar_->isHidden(); }

void WPanel::setCollapsible(bool on) {
  collapsible_ = on;
  collapseButton_->setHidden(!on);
  if (on) setTitleBar(true);
}

void WPanel::setCollapsed(bool on) {
  // A call with the current state returns here, so the frame is not restyled again.
  if (collapsed_ == on) return;
  collapsed_ = on;
  body_->setHidden(on);
  collapseButton_->setText(WString::fromUTF8(on ? kCollapsedIcon : kExpandedIcon));
  collapseButton_->setToolTip(on ? "Expand" : "Collapse");
  frame_->toggleStyleClass("Wt-collapsed", on);
}

void WPanel::setCentralWidget(std::unique_ptr<WWidget> widget) {
  // Refused before the old central widget goes.
  detail::checkOrLetGo(widget, [&] { body_->checkAdoptable(widget.get()); });
  if (central_) {
    WWidget* old = central_;
    // central_ is cleared before the removal, so it never points at a destroyed widget.
    central_ = nullptr;
    body_->removeWidget(old);  // destroyed here
  }
  // Passing null only removes the current central widget.
  if (!widget) return;
  central_ = widget.get();
  body_->addWidget(std::move(widget));
}

void WPanel::toggledByUser() {
  if (!collapsible_) return;
  // Example: with collapsed_ false, setCollapsed(true) hides the body, and the branch below then
  // emits the collapsed signal.
  setCollapsed(!collapsed_);
  if (collapsed_)
    collapsedSignal_.emit();
  else
    expandedSignal_.emit();
}

}  // namespace Wt
