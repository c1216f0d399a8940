// Wt::WVectorImage, a paint device whose result is a vector image document.
#pragma once

#include <Wt/WPaintDevice.h>

namespace Wt {

/// A paint device that writes a vector image (an SVG document, for one).
class WVectorImage : public WPaintDevice {
 public:
  ~WVectorImage() override;
};

}  // namespace Wt
