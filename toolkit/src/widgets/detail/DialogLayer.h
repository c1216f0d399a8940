// The dialog layer of an application: where its dialogs live on the page, after the root
// and outside its flow. It refers to its dialogs without owning them (their owners are the
// program's), keeps their stacking order and draws the cover beneath the topmost modal one.
#pragma once

#include <Wt/WWebWidget.h>

#include <Wt/Core/observing_ptr.hpp>
#include <vector>

namespace Wt {
class WApplication;
class WDialog;
}  // namespace Wt

namespace Wt::detail {

/// The layer of an application's dialogs; toolkit-internal.
class DialogLayer : public WWebWidget {
 public:
  /// Creates an empty layer.
  DialogLayer();
  /// Lets every dialog go: they leave the application's tree and session, and stay usable.
  ~DialogLayer() override;

  /// Returns the layer of the current application, or null when there is none.
  static DialogLayer* current();
  /// Returns app's layer.
  static DialogLayer* of(WApplication& app);

  /// Makes dialog one of the layer's, on top of the others; it joins the layer's tree.
  void add(WDialog& dialog);
  /// Takes dialog out of the layer and its tree; it leaves the page.
  void remove(WDialog& dialog);
  /// Puts dialog on top of the others.
  void raise(WDialog& dialog);
  /// Makes popup (a popup menu or a suggestion popup without a parent) float in the layer,
  /// above the dialogs; it joins the layer's tree.
  void addPopup(WWidget& popup);
  /// Takes popup out of the layer and its tree; it leaves the page.
  void removePopup(WWidget& popup);
  /// Called when a dialog was shown, hidden or made modal or modeless: the cover follows.
  void changed();

  /// Whether widget lies under the topmost shown modal dialog, so that the user cannot reach
  /// it: neither in that dialog nor in one stacked above it.
  bool blocks(const WWidget& widget) const;

  /// Returns the dialogs.
  std::vector<WWidget*> children() const override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override { return static_cast<int>(dialogs_.size() + popups_.size()); }
  WWidget* domChild(int index) const override;
  void styleChildElement(const WWidget& child, dom::DomElement& element) const override;
  void childDestroyed(WWidget* child) override;

 private:
  std::vector<WDialog*> dialogs_;  // observing, in the order they joined (the page's order)
  // Observing, after the dialogs on the page. A popup the program placed elsewhere since (a
  // menu in a navigation bar) is its new parent's, and one destroyed there is null here.
  std::vector<Core::observing_ptr<WWidget>> popups_;
  friend bool releaseFloatingPopup(WWidget& widget);

  // The popups that are still the layer's.
  std::vector<WWidget*> popups() const;
  int nextOrder_ = 0;

  // The shown modal dialog highest in the stack, or null.
  const WDialog* topModal() const;
};

/// The z-index of the stacking order: dialogs at odd values, the cover just beneath.
int dialogZIndex(int stackOrder);

}  // namespace Wt::detail
