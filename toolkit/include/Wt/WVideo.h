// Wt::WVideo: the HTML5 <video> element.
#pragma once

#include <Wt/WAbstractMedia.h>

#include <string>

namespace Wt {

/// A <video> element, with a poster image shown before it plays.
class WVideo : public WAbstractMedia {
 public:
  /// Creates a video element without sources.
  WVideo();

  /// Sets the URL of the image shown before playback starts ("" for none).
  void setPoster(const std::string& url);
  /// Returns the poster's URL.
  const std::string& poster() const { return poster_; }

 protected:
  /// Returns "video".
  std::string mediaTag() const override;
  /// Adds the poster attribute.
  void renderMedia(dom::DomElement& element) override;

 private:
  std::string poster_;
};

}  // namespace Wt
