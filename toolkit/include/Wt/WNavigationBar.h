// Wt::WNavigationBar: a bar at the top of a page with a title, menus and other widgets.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WTemplate.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>

namespace Wt {

class WContainerWidget;
class WLineEdit;
class WMenu;
class WPushButton;

/// A navigation bar: the title (a link when given one), then its contents, menus, form
/// fields and widgets, on the left or floated right. A responsive bar collapses its contents
/// behind a toggle button on narrow screens; the toggle shows or hides them.
///
/// It is a WTemplate with the places `collapse-button`, `title-link` and `contents`; a
/// program that changes the template or rebinds those places gets new ones as needed.
class WNavigationBar : public WTemplate {
 public:
  /// Creates an empty navigation bar.
  WNavigationBar();
  /// Destroys the bar and its contents.
  ~WNavigationBar() override;

  /// Sets the title, wrapped in an anchor to link unless link is empty.
  void setTitle(const WString& title, const WLink& link = WLink());
  /// Sets whether the contents collapse behind a toggle on narrow screens.
  void setResponsive(bool responsive);
  /// Whether the contents collapse on narrow screens.
  bool isResponsive() const { return responsive_; }

  /// Adds a menu; returns it.
  WMenu* addMenu(std::unique_ptr<WMenu> menu, AlignmentFlag alignment = AlignmentFlag::Left);
  /// Adds a form field (an input in a small form).
  void addFormField(std::unique_ptr<WWidget> widget, AlignmentFlag alignment = AlignmentFlag::Left);
  /// Adds a search field.
  void addSearch(std::unique_ptr<WLineEdit> field, AlignmentFlag alignment = AlignmentFlag::Left);
  /// Adds any widget.
  void addWidget(std::unique_ptr<WWidget> widget, AlignmentFlag alignment = AlignmentFlag::Left);

  /// Whether the collapsed contents are shown (the toggle was pressed).
  bool isExpanded() const { return expanded_; }

 private:
  Core::observing_ptr<WContainerWidget> contents_;
  Core::observing_ptr<WPushButton> toggle_;
  bool responsive_ = false;
  bool expanded_ = false;

  WContainerWidget* contents();
  WPushButton* toggle();
  void place(std::unique_ptr<WWidget> widget, AlignmentFlag alignment, const char* styleClass);
  void setExpanded(bool expanded);
};

}  // namespace Wt
