// Wt::WGroupBox: a container with a title, rendered as a fieldset with a legend.
#pragma once

#include <Wt/WContainerWidget.h>
#include <Wt/WString.h>

namespace Wt {

/// A titled container: a fieldset whose legend shows the title, above the children.
class WGroupBox : public WContainerWidget {
 public:
  /// Creates a group box without a title.
  WGroupBox();
  /// Creates a group box with a title.
  explicit WGroupBox(const WString& title);
  /// Destroys the group box and its children.
  ~WGroupBox() override;

  /// Sets the title (plain text).
  void setTitle(const WString& title);
  /// Returns the title.
  const WString& title() const { return title_; }

 protected:
  /// Renders a fieldset with a legend before the children.
  void createDomElement(dom::DomElement& element) override;

 private:
  WString title_;
};

}  // namespace Wt
