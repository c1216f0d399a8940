// Wt::WFitLayout: a layout whose one widget fills the container.
#pragma once

#include <Wt/WLayout.h>

#include <memory>

namespace Wt {

/// A layout of one item that fills the container (a CSS grid of one cell, no contents
/// margins). The container needs a defined height (its own, or one given by an enclosing
/// layout) for the item to fill it vertically. Adding a second item throws.
class WFitLayout : public WLayout {
 public:
  /// Creates an empty fit layout.
  WFitLayout();
  /// Destroys the layout and its item.
  ~WFitLayout() override;

  /// Sets the item; throws WException when the layout has one already.
  void addItem(std::unique_ptr<WLayoutItem> item) override;
  /// Removes the item and hands it back; null when it is not the item.
  std::unique_ptr<WLayoutItem> removeItem(WLayoutItem* item) override;
  /// Returns the item (index 0), or null.
  WLayoutItem* itemAt(int index) const override;
  /// Returns 1 with an item, else 0.
  int count() const override { return item_ ? 1 : 0; }

 protected:
  void styleContainer(dom::DomElement& element) const override;
  void styleItem(int index, dom::DomElement& element) const override;

 private:
  std::unique_ptr<WLayoutItem> item_;
};

}  // namespace Wt
