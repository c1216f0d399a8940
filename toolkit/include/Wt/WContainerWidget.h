// Wt::WContainerWidget: a widget that holds and owns an ordered list of child widgets.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WLength.h>

#include <memory>
#include <utility>
#include <vector>

namespace Wt {

class WLayout;

/// How a container shows content that does not fit (CSS overflow).
enum class Overflow {
  Visible,  ///< shown outside the container
  Auto,     ///< scroll bars where needed
  Hidden,   ///< clipped
  Scroll,   ///< always scroll bars
};

/// A widget that holds child widgets, owns them, and renders them in order (a div).
///
/// Positions given by callers are range-checked: widget() answers null out of range, and
/// insertWidget() clamps the position to [0, count()].
///
/// A container with a layout (setLayout()) shows the layout's items instead of its own
/// children, and is the parent of the layout's widgets. count(), widget() and indexOf() then
/// answer for the layout's widgets, in the layout's order (the empty room of stretches and
/// spacings is no widget); removeWidget() takes a widget out of the layout; clear() destroys
/// the layout with its widgets. Widgets added to the container itself while it has a layout
/// are kept (children() lists them, before the layout's) but not shown until the layout is
/// removed.
class WContainerWidget : public WInteractWidget {
 public:
  /// Signal emitted when the user scrolls the container's content (with an overflow that
  /// scrolls, see setOverflow()).
  EventSignal<WScrollEvent>& scrolled();

  /// Creates an empty container.
  WContainerWidget();
  /// Destroys the container and its children.
  ~WContainerWidget() override;

  /// Gives the container a layout, which arranges its widgets (a null layout removes it). A
  /// previous layout is destroyed with its widgets.
  ///
  /// Throws WException, letting go of the layout without destroying it, when one of its
  /// widgets has a parent already or is this container or an ancestor of it.
  void setLayout(std::unique_ptr<WLayout> layout);
  /// Throws the WException that setLayout() throws for layout: it is set on a container
  /// already, or one of its widgets cannot join this container (see checkAdoptable()).
  void checkLayout(const WLayout* layout) const;
  /// Returns the layout, or null.
  WLayout* layout() const { return layout_.get(); }

  /// Adds a child at the end; a null widget is ignored.
  virtual void addWidget(std::unique_ptr<WWidget> widget);

  /// Adds a child at the end and returns it.
  template <typename Widget>
  Widget* addWidget(std::unique_ptr<Widget> widget) {
    Widget* result = widget.get();
    addWidget(std::unique_ptr<WWidget>(std::move(widget)));
    return result;
  }

  /// Creates a widget from args, adds it at the end and returns it.
  template <typename Widget, typename... Args>
  Widget* addNew(Args&&... args) {
    return addWidget(std::make_unique<Widget>(std::forward<Args>(args)...));
  }

  /// Inserts a child before the one at index (clamped to [0, count()]).
  virtual void insertWidget(int index, std::unique_ptr<WWidget> widget);

  /// Inserts a child before the one at index (clamped to [0, count()]) and returns it.
  template <typename Widget>
  Widget* insertWidget(int index, std::unique_ptr<Widget> widget) {
    Widget* result = widget.get();
    insertWidget(index, std::unique_ptr<WWidget>(std::move(widget)));
    return result;
  }

  /// Inserts a child before another child; at the end when before is null or not a child.
  virtual void insertBefore(std::unique_ptr<WWidget> widget, WWidget* before);

  /// Inserts a child before another child (see above) and returns it.
  template <typename Widget>
  Widget* insertBefore(std::unique_ptr<Widget> widget, WWidget* before) {
    Widget* result = widget.get();
    insertBefore(std::unique_ptr<WWidget>(std::move(widget)), before);
    return result;
  }

  /// Brings in removeWidget<Widget>(), which hands a child back as its own type.
  using WWidget::removeWidget;
  /// Removes a child and hands it back; null when widget is not a child.
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;

  /// Removes and destroys all children.
  virtual void clear();

  /// Returns the number of children.
  virtual int count() const;
  /// Returns the child at index, or null when index is out of range.
  virtual WWidget* widget(int index) const;
  /// Returns the index of a child, or -1 when widget is not a child.
  virtual int indexOf(WWidget* widget) const;
  /// Returns the children, in order.
  std::vector<WWidget*> children() const override;

  /// Sets the alignment of the contents (horizontal flags become CSS text-align).
  void setContentAlignment(WFlags<AlignmentFlag> contentAlignment);
  /// Returns the alignment of the contents.
  WFlags<AlignmentFlag> contentAlignment() const;

  /// Sets CSS padding on the given sides.
  void setPadding(const WLength& padding, WFlags<Side> sides = AllSides);
  /// Returns the padding of one side (0 when not set).
  WLength padding(Side side) const;

  /// Sets how content that does not fit is shown, for the given directions.
  void setOverflow(Overflow overflow, WFlags<Orientation> orientation = Orientation::Horizontal |
                                                                        Orientation::Vertical);

 protected:
  /// Renders a div (a span when inline) with the content alignment, padding and overflow.
  void createDomElement(dom::DomElement& element) override;
  /// Returns the number of children.
  int domChildCount() const override;
  /// Returns child index.
  WWidget* domChild(int index) const override;
  /// Lets go of a child being destroyed while it is still a child.
  void childDestroyed(WWidget* child) override;
  /// Ties the layout to the container's session.
  void sessionChanged() override;
  /// Adds the layout's placement to the element of one of its widgets.
  void styleChildElement(const WWidget& child, dom::DomElement& element) const override;

 private:
  std::vector<std::unique_ptr<WWidget>> children_;
  std::unique_ptr<WLayout> layout_;
  WLength padding_[4];
  int paddingSet_ = 0;  // bit i: side i (top, right, bottom, left) of padding_ was set
  WFlags<AlignmentFlag> contentAlignment_ = AlignmentFlag::Left;
  bool contentAlignmentSet_ = false;
  Overflow overflowX_ = Overflow::Visible;
  Overflow overflowY_ = Overflow::Visible;

  void insertAt(std::size_t index, std::unique_ptr<WWidget> widget);

  friend class WLayout;
  // The layout's side: a page widget joins or leaves; elements to write again (the
  // container's own when widget is null).
  void adoptLayoutWidget(WWidget* widget);
  void releaseLayoutWidget(WWidget* widget);
  void layoutChanged(WWidget* widget);
  // The layout's widgets (not its empty room), in its order.
  std::vector<WWidget*> layoutWidgets() const;
};

}  // namespace Wt
