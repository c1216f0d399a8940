// Wt::WTabWidget: a tab bar over a stack, one tab's contents shown at a time.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <memory>
#include <string>

namespace Wt {

class WContainerWidget;
class WMenu;
class WMenuItem;
class WStackedWidget;

/// Tabs: a menu of tab labels above a stack that shows the current tab's contents.
///
/// Every index member throws WException for an index outside [0, count()). A closed tab is
/// hidden, with its contents kept; the current tab passes to the nearest visible, enabled one
/// (see WMenu::close()), or to none.
class WTabWidget : public WCompositeWidget {
 public:
  /// Creates a tab widget without tabs.
  WTabWidget();
  /// Destroys the tab widget and its tabs.
  ~WTabWidget() override;

  /// Adds a tab showing child under label; returns the tab's menu item.
  WMenuItem* addTab(std::unique_ptr<WWidget> child, const WString& label,
                    ContentLoading loadPolicy = ContentLoading::Lazy);

  /// Returns the number of tabs.
  int count() const;
  /// Returns the contents of the tab at index.
  WWidget* widget(int index) const;
  /// Returns the menu item of the tab at index.
  WMenuItem* itemAt(int index) const;
  /// Returns the index of the tab showing widget, or -1 (also before lazy contents load).
  int indexOf(WWidget* widget) const;

  /// Makes the tab at index current.
  void setCurrentIndex(int index);
  /// Returns the index of the current tab, or -1 when there are no tabs.
  int currentIndex() const;
  /// Makes the tab showing widget current; throws WException when no tab shows it.
  void setCurrentWidget(WWidget* widget);
  /// Returns the contents of the current tab, or null.
  WWidget* currentWidget() const;

  /// Enables or disables the tab at index (a disabled tab does not react to clicks).
  void setTabEnabled(int index, bool enable);
  /// Whether the tab at index is enabled.
  bool isTabEnabled(int index) const;
  /// Hides or shows the tab at index.
  void setTabHidden(int index, bool hidden);
  /// Whether the tab at index is hidden.
  bool isTabHidden(int index) const;
  /// Gives the tab at index a close icon, or takes it away.
  void setTabCloseable(int index, bool closeable);
  /// Whether the tab at index has a close icon.
  bool isTabCloseable(int index) const;
  /// Sets the label of the tab at index.
  void setTabText(int index, const WString& label);
  /// Returns the label of the tab at index.
  WString tabText(int index) const;
  /// Sets the tool tip of the tab at index.
  void setTabToolTip(int index, const WString& tip);
  /// Closes (hides) the tab at index and emits tabClosed().
  void closeTab(int index);

  /// Makes the tabs link to internal paths below basePath (see WMenu).
  void setInternalPathEnabled(const std::string& basePath = "");

  /// Returns the menu of tab labels.
  WMenu* menu() const { return menu_; }
  /// Returns the stack of contents.
  WStackedWidget* contentsStack() const { return stack_; }

  /// Emitted with the new index when the current tab changes (a click or setCurrentIndex()).
  Signal<int>& currentChanged() { return currentChanged_; }
  /// Emitted with the index of a tab that was closed.
  Signal<int>& tabClosed() { return tabClosed_; }

 private:
  WContainerWidget* layout_;
  WMenu* menu_;
  WStackedWidget* stack_;
  Signal<int> currentChanged_;
  Signal<int> tabClosed_;

  WMenuItem* checkedItem(int index, const char* what) const;
};

}  // namespace Wt
