// Wt::WAbstractArea, a clickable region of an image or a painted widget (an image map area).
#pragma once

#include <Wt/WEvent.h>
#include <Wt/WLink.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <functional>
#include <memory>

namespace Wt {

namespace dom {
class DomElement;
}  // namespace dom

namespace detail {
class AreaMap;
}  // namespace detail

/// A region of a WImage or a WPaintedWidget that follows a link, shows a tool tip and
/// reports clicks: an <area> of the widget's image map.
///
/// Where areas overlap, the one with the lowest index in the widget's list receives the
/// event. A hole receives nothing: it has no link, so the click goes to the widget itself.
class WAbstractArea : public WObject {
 public:
  ~WAbstractArea() override;

  /// Sets the link followed on a click (a null link for none).
  void setLink(const WLink& link);
  /// Returns the link.
  const WLink& link() const { return link_; }

  /// Sets the alternate text (alt), for browsers that show no images.
  void setAlternateText(const WString& text);
  /// Returns the alternate text.
  const WString& alternateText() const { return alternateText_; }

  /// Sets the tool tip (title).
  void setToolTip(const WString& text);
  /// Returns the tool tip.
  const WString& toolTip() const { return toolTip_; }

  /// Sets the style class.
  void setStyleClass(const WString& styleClass);
  /// Returns the style class.
  const WString& styleClass() const { return styleClass_; }

  /// Sets whether the area is a hole: transparent to clicks, with no link.
  void setHole(bool hole);
  /// Whether the area is a hole.
  bool isHole() const { return hole_; }

  /// Sets whether the area's coordinates follow the painter's transform. Areas are placed in
  /// the widget's own pixels; the toolkit applies no transform to them, so this is kept
  /// for the program to read.
  void setTransformable(bool transformable);
  /// Whether the area's coordinates follow the painter's transform.
  bool isTransformable() const { return transformable_; }

  /// Signal emitted when the area is clicked (coordinates relative to the widget).
  EventSignal<WMouseEvent>& clicked();

  /// Renders the <area> element: shape and coordinates, link or nohref, title, alt, class
  /// (toolkit-internal).
  void renderArea(dom::DomElement& element) const;

 protected:
  /// Creates an area with no link.
  WAbstractArea();

  /// Writes the shape and coordinates (shape and coords attributes).
  virtual void updateDom(dom::DomElement& element) const = 0;

  /// Tells the widget the area belongs to that it must render it again.
  void repaint();

  /// Renders the area again once its click is reported.
  void signalExposed(EventSignalBase& signal) override;

 private:
  friend class detail::AreaMap;

  WLink link_;
  WString alternateText_, toolTip_, styleClass_;
  bool hole_ = false;
  bool transformable_ = true;
  std::unique_ptr<EventSignal<WMouseEvent>> clicked_;
  std::function<void()> changed_;  // set by the widget's map while the area belongs to it
};

}  // namespace Wt
