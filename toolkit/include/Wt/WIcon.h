// Wt::WIcon: an icon of the Font Awesome icon font (<i class="fa fa-NAME">).
#pragma once

#include <Wt/WInteractWidget.h>

#include <string>

namespace Wt {

/// A font icon, named as the icon font names it ("gear", "play"), at a size factor.
class WIcon : public WInteractWidget {
 public:
  /// Creates an icon without a name (it shows nothing).
  WIcon();
  /// Creates the icon of the given name.
  explicit WIcon(const std::string& name);

  /// Sets the icon's name.
  void setName(const std::string& name);
  /// Returns the icon's name.
  const std::string& name() const { return name_; }

  /// Sets the size as a factor of the default size (1.0: unchanged).
  void setSize(double factor);
  /// Returns the size factor.
  double size() const { return size_; }

  /// Adds the icon font's style sheet to the current application; nothing without one.
  static void loadIconFont();

 protected:
  /// Renders <i class="fa fa-NAME"> with its font size.
  void createDomElement(dom::DomElement& element) override;

 private:
  std::string name_;
  double size_ = 1.0;
};

}  // namespace Wt
