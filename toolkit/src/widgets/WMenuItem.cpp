#include <Wt/WAnchor.h>
#include <Wt/WCheckBox.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WText.h>

#include <cctype>

#include "dom/DomElement.h"
#include "widgets/detail/Adoption.h"
#include "widgets/detail/IconButton.h"

namespace Wt {

namespace {

// The default path component of a label: lower case, runs of spaces as one dash.
std::string pathOf(const WString& label) {
  std::string out;
  bool dash = false;
  for (char c : label.toUTF8()) {
    if (c == ' ' || c == '/' || c == '\t') {
      dash = !out.empty();
      continue;
    }
    if (dash) out += '-';
    dash = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The item's anchor: a link that goes nowhere is a plain "#", whose click only the server
// handles, so that the item is a link the keyboard reaches.
class MenuAnchor : public WAnchor {
 protected:
  void createDomElement(dom::DomElement& element) override {
    WAnchor::createDomElement(element);
    element.setKind("menu-link");
    if (link().isNull()) element.setAttribute("href", "#");
  }
};

}  // namespace

WMenuItem::WMenuItem(const WString& label, std::unique_ptr<WWidget> contents, ContentLoading policy)
    : loadPolicy_(policy) {
  // A widget with a parent is not the item's to own: let go of, not destroyed with the item.
  detail::checkOrLetGo(contents, [&] { checkParentless(contents.get()); });
  addStyleClass("nav-item");
  anchor_ = addNew<MenuAnchor>();
  anchor_->addStyleClass("nav-link");
  anchor_->setText(label);
  anchor_->clicked().connect(this, [this] { clickedByUser(); });
  pathComponent_ = pathOf(label);
  if (contents) {
    contents_ = contents.get();
    ownedContents_ = std::move(contents);
  }
}

WMenuItem::~WMenuItem() = default;

void WMenuItem::setText(const WString& text) {
  anchor_->setText(text);
  if (!customPathComponent_) {
    pathComponent_ = pathOf(text);
    updateLink();
  }
}

WString WMenuItem::text() const { return anchor_->text(); }

void WMenuItem::setLink(const WLink& link) {
  link_ = link;
  updateLink();
}

WLink WMenuItem::link() const { return anchor_->link(); }

void WMenuItem::setCheckable(bool checkable) {
  if (checkable == isCheckable()) return;
  if (checkable) {
    checkBox_ = insertWidget(0, std::make_unique<WCheckBox>());
    checkBox_->setChecked(checked_);
    checkBox_->changed().connect(this, [this] {
      checked_ = checkBox_->isChecked();
      toggled_.emit(checked_);
    });
  } else {
    checked_ = checkBox_->isChecked();
    WCheckBox* box = checkBox_;
    checkBox_ = nullptr;
    removeWidget(box);
  }
}

void WMenuItem::setChecked(bool checked) {
  checked_ = checked;
  if (checkBox_) checkBox_->setChecked(checked);
}

bool WMenuItem::isChecked() const { return checkBox_ ? checkBox_->isChecked() : checked_; }

void WMenuItem::setSelectable(bool selectable) { selectable_ = selectable; }

void WMenuItem::setCloseable(bool closeable) {
  if (closeable == isCloseable()) return;
  if (closeable) {
    closeIcon_ = addNew<detail::IconButton>(WString::fromUTF8("\u00d7"), "Close");
    closeIcon_->addStyleClass("Wt-closeicon");
    closeIcon_->clicked().connect(this, [this] {
      if (isEnabled()) close();
    });
  } else {
    WText* icon = closeIcon_;
    closeIcon_ = nullptr;
    removeWidget(icon);
  }
}

void WMenuItem::setPathComponent(const std::string& path) {
  customPathComponent_ = true;
  pathComponent_ = path;
  updateLink();
}

std::string WMenuItem::pathComponent() const { return pathComponent_; }

void WMenuItem::setInternalPathEnabled(bool enabled) {
  internalPathEnabled_ = enabled;
  updateLink();
}

void WMenuItem::select() {
  if (WMenu* m = menu()) m->select(this);
}

void WMenuItem::close() {
  if (WMenu* m = menu()) m->close(this);
}

WMenu* WMenuItem::menu() const {
  WMenu* m = menu_.get();
  return m && m->indexOf(const_cast<WMenuItem*>(this)) >= 0 ? m : nullptr;
}

bool WMenuItem::isSelected() const {
  WMenu* m = menu();
  return m && m->currentItem() == this;
}

void WMenuItem::createDomElement(dom::DomElement& element) {
  WContainerWidget::createDomElement(element);
  element.setTag("li");
}

void WMenuItem::renderSelected(bool selected) {
  toggleStyleClass("active", selected);
  anchor_->toggleStyleClass("active", selected);
  renderRole(selected);
}

void WMenuItem::renderRole(bool selected) {
  const WMenu* m = menu_.get();
  if (!m) return;
  using Role = WMenu::ItemRole;
  switch (m->itemRole()) {
    case Role::Link:
      anchor_->setAttributeValue("aria-current", selected ? "page" : "false");
      break;
    case Role::Tab:
      // The list element is only layout; the anchor is the tab, and controls its panel.
      setAttributeValue("role", "presentation");
      anchor_->setAttributeValue("role", "tab");
      anchor_->setAttributeValue("aria-selected", selected ? "true" : "false");
      if (WWidget* panel = stackWidget_.get()) {
        anchor_->setAttributeValue("aria-controls", panel->id());
        panel->setAttributeValue("role", "tabpanel");
        panel->setAttributeValue("aria-labelledby", anchor_->id());
      }
      break;
    case Role::MenuItem:
      setAttributeValue("role", "none");
      anchor_->setAttributeValue("role", "menuitem");
      break;
  }
}

std::string WMenuItem::internalPath() const {
  const WMenu* m = menu_.get();
  return (m ? m->internalBasePath() : std::string("/")) + pathComponent_;
}

void WMenuItem::updateLink() {
  const WMenu* m = menu();
  if (m && m->internalPathEnabled() && internalPathEnabled_)
    anchor_->setLink(WLink(LinkType::InternalPath, internalPath()));
  else
    anchor_->setLink(link_);
}

void WMenuItem::clickedByUser() {
  WMenu* m = menu();
  if (!m || !isEnabled()) return;
  // Following an internal-path link changes the application's internal path, which
  // selects the item: selecting it here as well would add a second history entry.
  // A slot of itemSelected() may destroy the item.
  const Core::observing_ptr<WMenuItem> self(this);
  if (!(m->internalPathEnabled() && internalPathEnabled_)) m->select(this);
  if (self) triggered_.emit(this);
}

}  // namespace Wt
