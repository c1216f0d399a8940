/*
 * Shows one of two icons side by side in an inline container and switches between them. Each icon
 * is either an image link or a font icon. state_ is 0 or 1, and setState keeps exactly the
 * matching icon visible, starting with the first. With clickIsSwitch, a click on the visible icon
 * shows the other one.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WIcon.h>
#include <Wt/WIconPair.h>
#include <Wt/WLink.h>

#include <memory>
#include <utility>

#include "dom/DomElement.h"
#include "widgets/detail/Text.h"

namespace Wt {

namespace {

// One icon of a pair: an image (<img src>) or a font icon (<i class="fa fa-NAME">).
class PairIcon : public WInteractWidget {
 public:
  explicit PairIcon(std::string icon) : icon_(std::move(icon)) { setInline(true); }

  void setType(WIconPair::IconType type) {
    // Switching to a font icon links the icon font right away. createDomElement links it again for
    // pairs made before their application existed.
    if (type == WIconPair::IconType::IconName) WIcon::loadIconFont();
    assignAndRepaint(type_, type);
  }

 protected:
  void createDomElement(dom::DomElement& element) override {
    WInteractWidget::createDomElement(element);
    if (type_ == WIconPair::IconType::IconName) {
      WIcon::loadIconFont();
      element.setTag("i");
      element.addClass("fa");
      element.addClass("fa-" + icon_);
    } else {
      element.setTag("img");
      detail::renderLink(element, "src", WLink(icon_));
      // The empty alt text marks the image as decorative.
      element.setAttribute("alt", "");
    }
  }

 private:
  std::string icon_;
  WIconPair::IconType type_ = WIconPair::IconType::URI;
};

}  // namespace

WIconPair::WIconPair(const std::string& icon1, const std::string& icon2, bool clickIsSwitch) {
  auto* box = setNewImplementation<WContainerWidget>();
  box->setInline(true);
  icon1_ = box->addNew<PairIcon>(icon1);
  icon2_ = box->addNew<PairIcon>(icon2);
  icon2_->setHidden(true);
  if (clickIsSwitch) {
    // The switch is the server's: state() always names the icon the page shows.
    icon1_->clicked().connect([this] { showIcon2(); });
    icon2_->clicked().connect([this] { showIcon1(); });
  }
}

void WIconPair::setState(int num) {
  // Any nonzero value counts as 1. For example, setState(5) shows the second icon.
  state_ = num == 0 ? 0 : 1;
  icon1_->setHidden(state_ != 0);
  icon2_->setHidden(state_ == 0);
}

void WIconPair::showIcon1() { setState(0); }

void WIconPair::showIcon2() { setState(1); }

// This cast is valid only because the constructor always creates both icons as PairIcon.
void WIconPair::setIcon1Type(IconType type) { static_cast<PairIcon*>(icon1_)->setType(type); }

void WIconPair::setIcon2Type(IconType type) { static_cast<PairIcon*>(icon2_)->setType(type); }

void WIconPair::setIconsType(IconType type) {
  setIcon1Type(type);
  setIcon2Type(type);
}

EventSignal<WMouseEvent>& WIconPair::icon1Clicked() { return icon1_->clicked(); }

EventSignal<WMouseEvent>& WIconPair::icon2Clicked() { return icon2_->clicked(); }

}  // namespace Wt
