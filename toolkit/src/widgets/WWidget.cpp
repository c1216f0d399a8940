/*
 * Implements the behaviour every widget shares: parent links, tree traversal through the virtual
 * domChildCount/domChild pair, wrappers over the virtual setters, and membership in a WidgetTree
 * that indexes widgets by id and carries the session lock. widgetAdded sets the child's parent and
 * joins the child and its descendants to this widget's tree; widgetRemoved informs the renderer
 * and then detaches the child. repaint marks a rendered widget dirty at most once until it is
 * rendered again.
 */
#include <Wt/WException.h>
#include <Wt/WWidget.h>

#include <optional>
#include <ostream>

#include "core/detail/ReleaseScope.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/WidgetTree.h"

namespace Wt {

WWidget::WWidget() = default;

WWidget::~WWidget() {
  // The parent drops its pointer to this widget before the object is gone.
  if (parent_) parent_->childDestroyed(this);
}

// Null entries from domChild are kept here; join skips them.
std::vector<WWidget*> WWidget::children() const {
  std::vector<WWidget*> result;
  const int n = domChildCount();
  result.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) result.push_back(domChild(i));
  return result;
}

// The base class holds no children, so nothing is removed.
std::unique_ptr<WWidget> WWidget::removeWidget(WWidget*) { return nullptr; }

std::unique_ptr<WWidget> WWidget::removeFromParent() {
  // Yields nullptr for a parentless widget, or when the parent's removeWidget does not hold it.
  return parent_ ? parent_->removeWidget(this) : nullptr;
}

void WWidget::checkAdoptable(const WWidget* widget) const {
  checkParentless(widget);
  checkNotWithin(widget);
}

void WWidget::checkNotWithin(const WWidget* widget) const {
  if (!widget) return;
  // Walks from this widget up to the root. If the candidate is this widget or an ancestor,
  // adopting it would create a cycle.
  for (const WWidget* p = this; p; p = p->parent())
    if (p == widget) throw WException("a widget cannot go into itself or into a widget inside it");
}

void WWidget::checkParentless(const WWidget* widget) {
  if (widget && widget->parent()) throw WException("the widget already has a parent");
}

void WWidget::setWidth(const WLength& width) { resize(width, height()); }

void WWidget::setHeight(const WLength& height) { resize(width(), height); }

void WWidget::show() { setHidden(false); }

void WWidget::hide() { setHidden(true); }

void WWidget::animateShow(const WAnimation& animation) { setHidden(false, animation); }

void WWidget::animateHide(const WAnimation& animation) { setHidden(true, animation); }

void WWidget::enable() { setDisabled(false); }

void WWidget::disable() { setDisabled(true); }

void WWidget::toggleStyleClass(const WString& styleClass, bool add, bool force) {
  if (add)
    addStyleClass(styleClass, force);
  else
    removeStyleClass(styleClass, force);
}

std::string WWidget::jsRef() const {
  // Ids are the toolkit's own or set by the program; neither may break out of the string.
  std::string out = "document.getElementById('";
  for (char c : id()) {
    // Quote, backslash, '<' and control bytes become \xHH. For example, the id a'b gives
    // document.getElementById('a\x27b'), and no "</script>" can appear.
    if (c == '\'' || c == '\\' || c == '<' || static_cast<unsigned char>(c) < 0x20) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += hex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  out += "')";
  return out;
}

WWidget* WWidget::find(const std::string& name) {
  // Depth-first pre-order search: this widget is tested before its children, and the first match
  // wins. find and findById both work this way.
  if (objectName() == name) return this;
  const int n = domChildCount();
  for (int i = 0; i < n; ++i)
    if (WWidget* found = domChild(i)->find(name)) return found;
  return nullptr;
}

WWidget* WWidget::findById(const std::string& id) {
  if (this->id() == id) return this;
  const int n = domChildCount();
  for (int i = 0; i < n; ++i)
    if (WWidget* found = domChild(i)->findById(id)) return found;
  return nullptr;
}

void WWidget::htmlText(std::string& out) { detail::Renderer::render(*this, out, nullptr); }

void WWidget::htmlText(std::ostream& out) {
  std::string html;
  htmlText(html);
  out << html;
}

void WWidget::setThemeRole(int role) {
  // A role no theme knows is none.
  const auto stored = static_cast<unsigned char>(role > 0 && role <= 255 ? role : 0);
  if (stored == themeRole_) return;
  themeRole_ = stored;
  repaint();
}

void WWidget::repaint() {
  // dirty_ prevents marking twice. An unrendered widget needs no mark because its first render
  // reads the current state.
  if (rendered_ && !dirty_) detail::Renderer::markDirty(*this);
}

int WWidget::domChildCount() const { return 0; }

WWidget* WWidget::domChild(int) const { return nullptr; }

void WWidget::widgetAdded(WWidget* child) {
  child->parent_ = this;
  detail::WidgetTreeAccess::join(*child, tree_);
  repaint();
}

void WWidget::widgetRemoved(WWidget* child) {
  // The renderer is told before the parent link and tree are cleared.
  detail::Renderer::childLeft(*this, *child);
  child->parent_ = nullptr;
  detail::WidgetTreeAccess::join(*child, nullptr);
}

// --- tree membership -------------------------------------------------------------------------

namespace detail {

void WidgetTreeAccess::join(WWidget& widget, WidgetTree* tree) {
  if (widget.tree_ == tree) return;  // its descendants are in that tree already
  // A subtree leaving its session is free for other threads once it is out whole.
  std::optional<ReleaseScope> whole;
  if (!tree) whole.emplace();
  // The widget leaves its old tree's index before it joins the new one, so moving between trees
  // leaves no stale entry.
  if (widget.tree_) widget.tree_->erase(widget.id(), &widget);
  widget.tree_ = tree;
  // A subtree belongs to the session of the tree it joins, and to none once it leaves.
  widget.setSessionLock(tree ? tree->sessionLock : nullptr);
  widget.sessionChanged();
  // A composite widget's id is its implementation's, which the index has already.
  if (tree && !widget.renderedAs_) tree->byId.emplace(widget.id(), &widget);
  for (WWidget* child : widget.children())
    if (child) join(*child, tree);
}

WidgetTree* WidgetTreeAccess::treeOf(const WWidget& widget) { return widget.tree_; }

void WidgetTreeAccess::leave(WWidget& widget) {
  // Unlike join, this does not recurse or call sessionChanged; the destructor relies on it while
  // id() is still this widget's own.
  if (!widget.tree_) return;
  widget.tree_->erase(widget.id(), &widget);
  widget.tree_ = nullptr;
  widget.setSessionLock(nullptr);
}

void WidgetTreeAccess::renamed(WWidget& widget, const std::string& oldId) {
  if (!widget.tree_) return;
  // The entry is erased under the old id, because id() already returns the new one.
  widget.tree_->erase(oldId, &widget);
  widget.tree_->byId.emplace(widget.id(), &widget);
}

}  // namespace detail

void WWidget::childDestroyed(WWidget*) {}

void WWidget::sessionChanged() {}

void WWidget::styleChildElement(const WWidget&, dom::DomElement&) const {}

}  // namespace Wt
