// Wt::WLayout: the base of the layout managers, which arrange the widgets of a container.
#pragma once

#include <Wt/WObject.h>

namespace Wt {

/// The base of the layout managers; a container owns the layout it is given (setLayout()).
class WLayout : public WObject {
 public:
  /// Destroys the layout and the items it manages.
  ~WLayout() override;

 protected:
  /// Creates a layout.
  WLayout();
};

}  // namespace Wt
