// Wt::WToolBar: a row (or column) of buttons and widgets, in groups split by separators.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WGlobal.h>

#include <memory>

namespace Wt {

class WContainerWidget;
class WPushButton;
class WSplitButton;

/// A tool bar: buttons and widgets in button groups, a separator starting a new group.
/// Right-aligned items float to the right edge. A compact tool bar is one group whose
/// buttons touch; otherwise each item stands apart.
class WToolBar : public WCompositeWidget {
 public:
  /// Creates an empty horizontal tool bar.
  WToolBar();
  /// Destroys the tool bar and its items.
  ~WToolBar() override;

  /// Lays the items out in a row (Horizontal) or a column (Vertical).
  void setOrientation(Orientation orientation);
  /// Sets whether the buttons are grouped without space between them.
  void setCompact(bool compact);
  /// Whether the tool bar is compact.
  bool isCompact() const { return compact_; }

  /// Adds a push button.
  void addButton(std::unique_ptr<WPushButton> button,
                 AlignmentFlag alignmentFlag = AlignmentFlag::Left);
  /// Adds a split button.
  void addButton(std::unique_ptr<WSplitButton> button,
                 AlignmentFlag alignmentFlag = AlignmentFlag::Left);
  /// Adds any widget.
  void addWidget(std::unique_ptr<WWidget> widget,
                 AlignmentFlag alignmentFlag = AlignmentFlag::Left);
  /// Ends the current group: the next item starts a new one.
  void addSeparator();

  /// Returns the number of items (buttons and widgets; separators are not counted).
  int count() const { return count_; }

 private:
  WContainerWidget* impl_;
  WContainerWidget* group_ = nullptr;       // the group items go to, or null after a separator
  WContainerWidget* rightGroup_ = nullptr;  // the last right-aligned group
  bool compact_ = false;
  bool separated_ = false;
  int count_ = 0;

  void add(std::unique_ptr<WWidget> widget, AlignmentFlag alignmentFlag);
  WContainerWidget* newGroup(bool right);
};

}  // namespace Wt
