#include "widgets/detail/Renderer.h"

#include <Wt/WSignal.h>
#include <Wt/WTheme.h>
#include <Wt/WWebWidget.h>
#include <Wt/WWidget.h>

#include <iterator>
#include <memory>
#include <utility>

#include "widgets/detail/WidgetTree.h"

namespace Wt::detail {

using dom::ContentKind;
using dom::DomChange;
using dom::DomElement;
using dom::isVoidElement;
using Kind = DomChange::Kind;

namespace {

// Appends change with widget's HTML as its value, then the actions that rendering handed out.
void appendRendered(WWidget& widget, DomChange change, std::vector<DomChange>& out) {
  std::vector<DomChange> actions;
  Renderer::render(widget, change.value, &actions);
  out.push_back(std::move(change));
  out.insert(out.end(), std::make_move_iterator(actions.begin()),
             std::make_move_iterator(actions.end()));
}

}  // namespace

// A composite widget has no element of its own: its implementation is shown in its place,
// carries no marks of its own and is styled by the composite's parent.
WWidget& Renderer::shown(WWidget& widget) {
  WWidget* w = &widget;
  while (w->renderedAs_) w = w->renderedAs_;
  return *w;
}

void Renderer::build(WWidget& widget, DomElement& element) {
  widget.createDomElement(element);
  if (const detail::WidgetTree* tree = detail::WidgetTreeAccess::treeOf(widget);
      tree && tree->theme)
    tree->theme->apply(&widget, element, ElementThemeRole::MainElement);
  const WWidget* child = &widget;
  while (child->parent_ && child->parent_->renderedAs_) child = child->parent_;
  if (child->parent_) child->parent_->styleChildElement(*child, element);
}

void renderHtml(WWidget& widget, std::string& out, std::vector<DomChange>& actions) {
  Renderer::render(widget, out, &actions);
}

void collectChanges(WWidget& root, std::vector<DomChange>& out) { Renderer::collect(root, out); }

void collectChanges(std::initializer_list<WWidget*> roots, std::vector<DomChange>& out) {
  Renderer::collect(roots, out);
}

bool hasChanges(const WWidget& root) { return Renderer::marked(root); }

EventSignalBase* findEventSignal(WWidget& widget, unsigned signalId) {
  auto* web = dynamic_cast<WWebWidget*>(&widget);
  return web ? Renderer::eventSignal(*web, signalId) : nullptr;
}

RenderState& Renderer::state(WWidget& widget) {
  if (!widget.render_) widget.render_ = std::make_unique<RenderState>();
  return *widget.render_;
}

void Renderer::markDirty(WWidget& shownWidget) {
  WWidget& widget = shown(shownWidget);
  widget.dirty_ = true;
  // A marked ancestor has marked ancestors of its own, so the walk can stop there.
  for (WWidget* p = widget.parent_; p; p = p->parent_) {
    if (p->renderedAs_) continue;
    if (p->descendantDirty_) break;
    p->descendantDirty_ = true;
  }
}

bool Renderer::marked(const WWidget& shownWidget) {
  const WWidget& widget = shown(const_cast<WWidget&>(shownWidget));
  return widget.dirty_ || widget.descendantDirty_;
}

void Renderer::appendActions(WWidget& widget, std::vector<DomChange>& out) {
  RenderState& st = state(widget);
  for (DomChange& action : st.actions) {
    if (action.id.empty()) action.id = st.snapshot.id();  // set-up scripts name their element
    out.push_back(std::move(action));
  }
  st.actions.clear();
}

void Renderer::render(WWidget& shownWidget, std::string& out, std::vector<DomChange>* actions) {
  WWidget& widget = shown(shownWidget);
  RenderState& st = state(widget);
  DomElement element;
  build(widget, element);

  // Cleared before the children render: a child that keeps queued actions marks its
  // ancestors again.
  widget.rendered_ = true;
  widget.dirty_ = false;
  widget.descendantDirty_ = false;
  st.removedChildren.clear();

  writeStartTag(element, out);
  const int n = isVoidElement(element.tag()) ? 0 : widget.domChildCount();
  int next = 0;
  if (element.slotted()) {
    // Child widgets go in their places in the markup, in order.
    const std::string& content = element.content();
    for (std::size_t pos = 0; pos < content.size();) {
      const std::size_t mark = content.find(DomElement::kSlotOpen, pos);
      out.append(content, pos, mark == std::string::npos ? std::string::npos : mark - pos);
      if (mark == std::string::npos) break;
      if (next < n) render(*widget.domChild(next++), out, actions);
      const std::size_t end = content.find(DomElement::kSlotClose, mark);
      pos = end == std::string::npos ? content.size() : end + 1;
    }
  } else {
    writeInner(element, out);
  }
  for (; next < n; ++next) render(*widget.domChild(next), out, actions);
  writeEndTag(element, out);
  // Set-up scripts run before the actions queued since: those may rely on them.
  std::vector<DomChange> scripts;
  appendScripts(element, scripts);
  if (!scripts.empty())
    st.actions.insert(st.actions.begin(), std::make_move_iterator(scripts.begin()),
                      std::make_move_iterator(scripts.end()));
  st.snapshot = std::move(element);

  if (!st.actions.empty()) {
    if (actions)
      appendActions(widget, *actions);
    else
      markDirty(widget);  // sent by the next collect, after the page has the element
  }
}

void Renderer::collect(WWidget& widget, std::vector<DomChange>& out) { collect({&widget}, out); }

void Renderer::collect(std::initializer_list<WWidget*> roots, std::vector<DomChange>& out) {
  // Removals go first: a widget that moved is inserted under the id its old element still
  // has, and that element may come later in the walk (or under another root).
  std::vector<DomChange> removals;
  std::vector<DomChange> rest;
  for (WWidget* root : roots)
    if (root) collect(*root, removals, rest);
  out.insert(out.end(), std::make_move_iterator(removals.begin()),
             std::make_move_iterator(removals.end()));
  out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
}

void Renderer::collect(WWidget& shownWidget, std::vector<DomChange>& removals,
                       std::vector<DomChange>& out) {
  WWidget& widget = shown(shownWidget);
  if (!widget.rendered_) return;
  RenderState& st = state(widget);

  if (widget.dirty_) {
    DomElement now;
    build(widget, now);
    if (!st.snapshot.sameShape(now)) {
      appendRendered(widget, DomChange{Kind::Replace, st.snapshot.id(), {}, {}, -1}, out);
      return;
    }
    // Removals run before the rest of the batch, so they name elements by their old ids.
    const std::string pageId = st.snapshot.id();
    appendDifferences(st.snapshot, now, out);
    st.snapshot = std::move(now);

    const int n = widget.domChildCount();
    bool anyKept = false;
    for (int i = 0; i < n && !anyKept; ++i) anyKept = shown(*widget.domChild(i)).rendered_;
    // Emptying an element whose only children were child widgets takes one change.
    if (st.removedChildren.size() > 1 && !anyKept && st.snapshot.children().empty() &&
        st.snapshot.contentKind() == ContentKind::None) {
      removals.push_back(DomChange{Kind::SetInnerHtml, pageId, {}, {}, -1});
    } else {
      for (std::string& id : st.removedChildren)
        removals.push_back(DomChange{Kind::Remove, std::move(id), {}, {}, -1});
    }
    st.removedChildren.clear();

    // The children still on the page kept their order, so inserting the new ones in index
    // order puts every one at its final position.
    const int offset = static_cast<int>(st.snapshot.children().size());
    for (int i = 0; i < n; ++i) {
      WWidget& child = shown(*widget.domChild(i));
      if (child.rendered_) continue;
      appendRendered(child, DomChange{Kind::Insert, st.snapshot.id(), {}, {}, offset + i}, out);
    }
  }

  if (widget.descendantDirty_) {
    const int n = widget.domChildCount();
    for (int i = 0; i < n; ++i) {
      WWidget& child = *widget.domChild(i);
      if (marked(child)) collect(child, removals, out);
    }
  }
  widget.dirty_ = false;
  widget.descendantDirty_ = false;
  appendActions(widget, out);
}

void Renderer::queueAction(WWidget& shownWidget, DomChange action) {
  WWidget& widget = shown(shownWidget);
  state(widget).actions.push_back(std::move(action));
  if (widget.rendered_ && !widget.dirty_) markDirty(widget);
}

DomElement* Renderer::renderedElement(WWidget& shownWidget,
                                      std::initializer_list<std::size_t> path) {
  WWidget& widget = shown(shownWidget);
  if (!widget.rendered_ || !widget.render_) return nullptr;
  DomElement* element = &widget.render_->snapshot;
  for (std::size_t index : path) {
    if (index >= element->children().size()) return nullptr;
    element = &element->children()[index];
  }
  return element;
}

void Renderer::forget(WWidget& shownWidget) {
  WWidget& widget = shown(shownWidget);
  widget.rendered_ = false;
  widget.dirty_ = false;
  widget.descendantDirty_ = false;
  if (widget.render_) {
    if (widget.render_->actions.empty())
      widget.render_.reset();
    else {
      widget.render_->snapshot = DomElement();
      widget.render_->removedChildren.clear();
    }
  }
  const int n = widget.domChildCount();
  for (int i = 0; i < n; ++i) forget(*widget.domChild(i));
}

void Renderer::childLeft(WWidget& parentWidget, WWidget& childWidget) {
  // A composite's implementation leaves the element its composite is shown in.
  WWidget* host = &parentWidget;
  while (host->renderedAs_ && host->parent_) host = host->parent_;
  WWidget& parent = *host;
  WWidget& child = shown(childWidget);
  if (parent.rendered_ && child.rendered_ && child.render_) {
    state(parent).removedChildren.push_back(child.render_->snapshot.id());
    if (!parent.dirty_) markDirty(parent);
  }
  forget(child);
}

EventSignalBase* Renderer::eventSignal(WWebWidget& widget, unsigned signalId) {
  for (const auto& signal : widget.eventSignals_)
    if (signal->id() == signalId) return signal.get();
  return nullptr;
}

}  // namespace Wt::detail
