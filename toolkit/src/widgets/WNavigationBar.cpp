/*
 * Builds a navigation bar from a template with three slots: a title, a collapse button and a
 * contents container. contents() and toggle() create their widget again whenever the slot no
 * longer resolves to the remembered one. setExpanded() reapplies the collapse classes to the
 * current container. Widgets added through place() and its wrappers go into the contents
 * container, with optional classes and right alignment. In responsive mode the toggle button is
 * visible, and a click flips the expanded state, which shows or hides the contents through the
 * "show" class.
 */
#include <Wt/WAnchor.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WLineEdit.h>
#include <Wt/WMenu.h>
#include <Wt/WNavigationBar.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>

#include "widgets/detail/Adoption.h"

namespace Wt {

namespace {

const char* const kTemplate =
    "<div class=\"Wt-navbar-inner container-fluid\">"
    "${title-link}${collapse-button}${contents}"
    "</div>";

}  // namespace

WNavigationBar::WNavigationBar() : WTemplate(WString::fromUTF8(kTemplate)) {
  setStyleClass("Wt-navbar navbar navbar-expand");
  setAttributeValue("role", "navigation");
  // Leaves the title slot empty until setTitle(). The next two calls create the toggle button and
  // the contents container.
  bindEmpty("title-link");
  toggle();
  contents();
}

WNavigationBar::~WNavigationBar() = default;

WContainerWidget* WNavigationBar::contents() {
  // The program may have rebound or destroyed the place: a new one takes it.
  WContainerWidget* c = contents_.get();
  if (!c || resolveWidget("contents") != c) {
    c = bindNew<WContainerWidget>("contents");
    contents_ = c;
    // A new container gets the classes for the current expanded state.
    setExpanded(expanded_);
  }
  return c;
}

WPushButton* WNavigationBar::toggle() {
  WPushButton* t = toggle_.get();
  if (!t || resolveWidget("collapse-button") != t) {
    t = bindNew<WPushButton>("collapse-button", WString::fromUTF8("\u2630"));
    t->setStyleClass("Wt-navbar-toggle navbar-toggler");
    t->setAttributeValue("aria-label", "Toggle navigation");
    t->setHidden(!responsive_);
    t->clicked().connect(this, [this] { setExpanded(!expanded_); });
    toggle_ = t;
  }
  return t;
}

void WNavigationBar::setExpanded(bool expanded) {
  expanded_ = expanded;
  WContainerWidget* c = contents_.get();
  if (!c) return;
  // "collapse" only when responsive, and "show" only when responsive and expanded. For example, a
  // responsive, unexpanded bar hides its contents below the breakpoint until the toggle is
  // clicked.
  c->setStyleClass(responsive_ ? "Wt-navbar-collapse navbar-collapse collapse"
                               : "Wt-navbar-collapse navbar-collapse");
  c->toggleStyleClass("show", responsive_ && expanded_);
  if (WPushButton* t = toggle_.get())
    t->setAttributeValue("aria-expanded", expanded_ ? "true" : "false");
}

void WNavigationBar::setTitle(const WString& title, const WLink& link) {
  // Each call replaces the widget bound before it: plain text for a null link, otherwise an
  // anchor.
  if (link.isNull()) {
    auto* text = bindNew<WText>("title-link", title);
    text->setStyleClass("Wt-navbar-brand navbar-brand");
  } else {
    auto* anchor = bindNew<WAnchor>("title-link", link, title);
    anchor->setStyleClass("Wt-navbar-brand navbar-brand");
  }
}

void WNavigationBar::setResponsive(bool responsive) {
  responsive_ = responsive;
  // Responsive bars collapse below the medium breakpoint; the others never do.
  removeStyleClass(responsive ? "navbar-expand" : "navbar-expand-md");
  addStyleClass(responsive ? "navbar-expand-md" : "navbar-expand");
  toggle()->setHidden(!responsive);
  // Ensures a container exists, so that setExpanded(false) has one to restyle; the bar always
  // starts collapsed after a mode change.
  contents();
  setExpanded(false);
}

void WNavigationBar::place(std::unique_ptr<WWidget> widget, AlignmentFlag alignment,
                           const char* styleClass) {
  // A null widget is ignored.
  if (!widget) return;
  detail::checkOrLetGo(widget, [&] { checkAdoptable(widget.get()); });
  if (styleClass) widget->addStyleClass(styleClass);
  // The margin pushes the widget to the far end of the bar.
  if (alignment == AlignmentFlag::Right) widget->addStyleClass("Wt-navbar-right ms-auto");
  contents()->addWidget(std::move(widget));
}

WMenu* WNavigationBar::addMenu(std::unique_ptr<WMenu> menu, AlignmentFlag alignment) {
  // Taken before the move, since the unique_ptr is empty afterwards.
  WMenu* added = menu.get();
  place(std::move(menu), alignment, "navbar-nav");
  return added;
}

void WNavigationBar::addFormField(std::unique_ptr<WWidget> widget, AlignmentFlag alignment) {
  detail::checkOrLetGo(widget, [&] { checkAdoptable(widget.get()); });
  auto form = std::make_unique<WContainerWidget>();
  form->setStyleClass("Wt-navbar-form d-flex");
  form->addWidget(std::move(widget));
  place(std::move(form), alignment, nullptr);
}

void WNavigationBar::addSearch(std::unique_ptr<WLineEdit> field, AlignmentFlag alignment) {
  detail::checkOrLetGo(field, [&] { checkAdoptable(field.get()); });
  auto form = std::make_unique<WContainerWidget>();
  form->setStyleClass("Wt-navbar-form Wt-navbar-search d-flex");
  // Marks the wrapper as a search landmark for assistive technology.
  form->setAttributeValue("role", "search");
  form->addWidget(std::move(field));
  place(std::move(form), alignment, nullptr);
}

void WNavigationBar::addWidget(std::unique_ptr<WWidget> widget, AlignmentFlag alignment) {
  place(std::move(widget), alignment, nullptr);
}

}  // namespace Wt
