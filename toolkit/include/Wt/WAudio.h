// Wt::WAudio: the HTML5 <audio> element.
#pragma once

#include <Wt/WAbstractMedia.h>

#include <string>

namespace Wt {

/// An <audio> element.
class WAudio : public WAbstractMedia {
 public:
  /// Creates an audio element without sources.
  WAudio();

 protected:
  /// Returns "audio".
  std::string mediaTag() const override;
};

}  // namespace Wt
