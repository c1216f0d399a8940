// Wt::WMenuItem: one entry of a menu, with a label, a link and optional contents.
#pragma once

#include <Wt/WContainerWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <string>

namespace Wt {

class WAnchor;
class WCheckBox;
class WMenu;
class WText;

/// An item of a WMenu: a list element holding an anchor with the label, a check box when it
/// is checkable and a close icon when it is closeable.
///
/// The item may carry contents, which its menu shows in the menu's contents stack while the
/// item is selected: with ContentLoading::Lazy they go into the stack when the item is first
/// selected, otherwise when the item is added to the menu. Until then the item owns them.
///
/// An item of a menu with internal paths enabled links to the menu's base path followed by
/// its path component; following that link (or navigating back to it) selects the item.
class WMenuItem : public WContainerWidget {
 public:
  /// Creates an item with a label and, optionally, contents.
  explicit WMenuItem(const WString& label, std::unique_ptr<WWidget> contents = nullptr,
                     ContentLoading policy = ContentLoading::Lazy);
  /// Destroys the item and the contents it still owns.
  ~WMenuItem() override;

  /// Sets the label.
  void setText(const WString& text);
  /// Returns the label.
  WString text() const;

  /// Sets the link the item's anchor follows (a menu with internal paths sets its own).
  void setLink(const WLink& link);
  /// Returns the link.
  WLink link() const;

  /// Makes the item show a check box, or not.
  void setCheckable(bool checkable);
  /// Whether the item shows a check box.
  bool isCheckable() const { return checkBox_ != nullptr; }
  /// Checks or unchecks the item (remembered while it is not checkable).
  void setChecked(bool checked);
  /// Whether the item is checked, as last set or clicked.
  bool isChecked() const;

  /// Sets whether selecting the item makes it the current item (true by default).
  void setSelectable(bool selectable);
  /// Whether the item can become the current item.
  bool isSelectable() const { return selectable_; }

  /// Makes the item show a close icon, which closes it, or not.
  void setCloseable(bool closeable);
  /// Whether the item shows a close icon.
  bool isCloseable() const { return closeIcon_ != nullptr; }

  /// Sets the path component (by default the label in lower case, spaces as dashes).
  void setPathComponent(const std::string& path);
  /// Returns the path component.
  std::string pathComponent() const;
  /// Sets whether the item takes part in its menu's internal paths (true by default).
  void setInternalPathEnabled(bool enabled);
  /// Whether the item takes part in its menu's internal paths.
  bool internalPathEnabled() const { return internalPathEnabled_; }

  /// Selects the item in its menu; nothing when it is in no menu.
  void select();
  /// Closes the item in its menu (hides it); nothing when it is in no menu.
  void close();

  /// Returns the menu the item is in, or null.
  WMenu* menu() const;
  /// Returns the contents, or null.
  WWidget* contents() const { return contents_.get(); }
  /// Returns the anchor that shows the label.
  WAnchor* anchor() const { return anchor_; }
  /// Whether the item is its menu's current item.
  bool isSelected() const;

  /// Emitted when the user clicks the item (after its menu selected it).
  Signal<WMenuItem*>& triggered() { return triggered_; }
  /// Emitted with the new state when the user checks or unchecks the item.
  Signal<bool>& toggled() { return toggled_; }

 protected:
  /// Renders a list element (li).
  void createDomElement(dom::DomElement& element) override;
  /// Shows the item as selected or not (the active style).
  virtual void renderSelected(bool selected);

 private:
  friend class WMenu;

  // Writes the item's role and state as its menu's kind of items has them.
  void renderRole(bool selected);
  WAnchor* anchor_ = nullptr;
  WCheckBox* checkBox_ = nullptr;
  WText* closeIcon_ = nullptr;
  Core::observing_ptr<WMenu> menu_;
  std::unique_ptr<WWidget> ownedContents_;    // the contents until they go to a stack
  Core::observing_ptr<WWidget> contents_;     // the contents, wherever they are
  Core::observing_ptr<WWidget> stackWidget_;  // what the item shows in the stack, or null
  ContentLoading loadPolicy_;
  WLink link_;  // as set with setLink()
  std::string pathComponent_;
  bool customPathComponent_ = false;
  bool internalPathEnabled_ = true;
  bool selectable_ = true;
  bool checked_ = false;
  Signal<WMenuItem*> triggered_;
  Signal<bool> toggled_;

  // The link the anchor shows: the menu's internal path, or the one set.
  void updateLink();
  // The internal path of the item in menu (base path and path component).
  std::string internalPath() const;
  void clickedByUser();
};

}  // namespace Wt
