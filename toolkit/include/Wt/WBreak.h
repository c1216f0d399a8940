// Wt::WBreak: a line break (<br>).
#pragma once

#include <Wt/WWebWidget.h>

namespace Wt {

/// A line break between inline widgets.
class WBreak : public WWebWidget {
 public:
  /// Creates a line break.
  WBreak();
  /// Destroys the line break.
  ~WBreak() override;

 protected:
  /// Renders <br>.
  void createDomElement(dom::DomElement& element) override;
};

}  // namespace Wt
