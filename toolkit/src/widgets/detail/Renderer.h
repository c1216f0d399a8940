// Rendering widget trees as HTML and collecting the change records of what changed since.
//
// These are the entry points of the web layer: renderHtml() for a page, collectChanges()
// for the updates that follow; widgets use the rest.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "dom/DomChange.h"
#include "dom/DomElement.h"

namespace Wt {
class EventSignalBase;
class WWebWidget;
class WWidget;
}  // namespace Wt

namespace Wt::detail {

/// What a rendered widget remembers about the page's copy of it.
struct RenderState {
  dom::DomElement snapshot;                  ///< its own element as the page has it
  std::vector<std::string> removedChildren;  ///< page ids of rendered children that left since
  std::vector<dom::DomChange> actions;       ///< queued focus changes and scripts, in order
};

/// Renders widget and its subtree, and hands out the queued actions of the subtree.
void renderHtml(WWidget& widget, std::string& out, std::vector<dom::DomChange>& actions);

/// Appends what changed in root's subtree since it was rendered or last collected.
///
/// Walks only the widgets marked changed (and their ancestors), then clears the marks. A
/// root that was never rendered has nothing to collect.
void collectChanges(WWidget& root, std::vector<dom::DomChange>& out);
/// Appends what changed in several roots' subtrees as one batch (removals first), as a page
/// made of them in order needs it.
void collectChanges(std::initializer_list<WWidget*> roots, std::vector<dom::DomChange>& out);

/// Whether root's subtree has marked changes (which collectChanges() may find cancel out).
bool hasChanges(const WWidget& root);

/// Returns the signal with the given id among widget's event signals, or null.
EventSignalBase* findEventSignal(WWidget& widget, unsigned signalId);

/// The toolkit-internal side of WWidget: render marks, snapshots and queued actions.
class Renderer {
 public:
  /// Renders a subtree; actions receives the queued actions, or (when null) they stay queued.
  static void render(WWidget& widget, std::string& out, std::vector<dom::DomChange>* actions);

  /// Appends the changes of a subtree and clears its marks.
  static void collect(WWidget& widget, std::vector<dom::DomChange>& out);
  /// Appends the changes of several subtrees as one batch and clears their marks.
  static void collect(std::initializer_list<WWidget*> roots, std::vector<dom::DomChange>& out);

  /// Whether a subtree has marks.
  static bool marked(const WWidget& widget);

  /// Queues an action (its id is filled in when it is sent).
  static void queueAction(WWidget& widget, dom::DomChange action);

  /// Returns an element of the page's copy of widget: the root, then child indexes; or null.
  ///
  /// Form widgets update it when the browser reports a value, so that the value is not sent
  /// back as a change.
  static dom::DomElement* renderedElement(WWidget& widget, std::initializer_list<std::size_t> path);

  /// Marks a subtree as no longer on the page (it left its parent).
  static void forget(WWidget& widget);

  /// Records that child, on the page, left parent.
  static void childLeft(WWidget& parent, WWidget& child);

  /// Sets the changed mark and the marks of the ancestors.
  static void markDirty(WWidget& widget);

  /// Returns the event signal with the given id, or null.
  static EventSignalBase* eventSignal(WWebWidget& widget, unsigned signalId);

  /// Returns the widget the page shows for widget: itself, or (for a composite widget, which
  /// has no element of its own) its implementation.
  static WWidget& shown(WWidget& widget);

 private:
  // The widget's element as it should be now: its own, then what its parent adds.
  static void build(WWidget& widget, dom::DomElement& element);
  static void collect(WWidget& widget, std::vector<dom::DomChange>& removals,
                      std::vector<dom::DomChange>& out);
  static RenderState& state(WWidget& widget);
  static void appendActions(WWidget& widget, std::vector<dom::DomChange>& out);
};

}  // namespace Wt::detail
