// Wt::WAbstractMedia: the HTML5 <audio> and <video> elements, with their sources, options and
// the playback state the page reports.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WLink.h>
#include <Wt/WSignal.h>

#include <memory>
#include <string>
#include <vector>

namespace Wt {

/// An option of a media element.
enum class PlayerOption {
  Autoplay = 0x1,  ///< starts playing as soon as it can
  Loop = 0x2,      ///< starts again at the end
  Controls = 0x4,  ///< shows the browser's own controls
};
W_DECLARE_OPERATORS_FOR_FLAGS(PlayerOption)

/// How much of the media the browser loads before it is played.
enum class MediaPreloadMode {
  None = 0,      ///< nothing
  Auto = 1,      ///< as much as the browser sees fit
  Metadata = 2,  ///< the duration and size only
};

/// How far the browser has loaded the media (HTMLMediaElement.readyState).
enum class MediaReadyState {
  HaveNothing = 0,      ///< nothing known
  HaveMetaData = 1,     ///< the duration and size are known
  HaveCurrentData = 2,  ///< the data of the current position
  HaveFutureData = 3,   ///< a little beyond the current position
  HaveEnoughData = 4,   ///< enough to play to the end at the current rate
};

/// What <audio> and <video> share: sources, options, and the state the page reports.
///
/// The element reports its state (playing or not, volume, current time, duration, how far it
/// is loaded) with every event the page sends after it changed; play() and pause() ask the
/// page to play or pause.
class WAbstractMedia : public WInteractWidget {
 public:
  ~WAbstractMedia() override;

  /// Adds a source: a link, the MIME type the browser picks it by, and a media query.
  void addSource(const WLink& link, const std::string& type = std::string(),
                 const std::string& media = std::string());
  /// Removes all sources.
  void clearSources();
  /// Returns the number of sources.
  int sourceCount() const { return static_cast<int>(sources_.size()); }

  /// Sets the widget shown by a browser that plays none of the sources (null removes it).
  void setAlternativeContent(std::unique_ptr<WWidget> alternative);
  /// Returns the alternative content, or null.
  WWidget* alternativeContent() const { return alternative_.get(); }

  /// Sets the options.
  void setOptions(WFlags<PlayerOption> options);
  /// Returns the options.
  WFlags<PlayerOption> getOptions() const { return options_; }

  /// Sets how much the browser loads before playing (Auto by default).
  void setPreloadMode(MediaPreloadMode mode);
  /// Returns the preload mode.
  MediaPreloadMode preloadMode() const { return preload_; }

  /// Asks the page to start playing.
  void play();
  /// Asks the page to pause.
  void pause();

  /// Whether the page last reported the element playing.
  bool playing() const { return playing_; }
  /// Returns the volume last reported (0 to 1).
  double volume() const { return volume_; }
  /// Returns the playback position last reported, in seconds.
  double currentTime() const { return current_; }
  /// Returns the duration last reported, in seconds (0 while unknown).
  double duration() const { return duration_; }
  /// Returns how far the page had loaded the media when it last reported.
  MediaReadyState readyState() const { return readyState_; }

  /// Emitted when playback starts.
  EventSignal<>& playbackStarted();
  /// Emitted when playback pauses.
  EventSignal<>& playbackPaused();
  /// Emitted when playback reaches the end.
  EventSignal<>& ended();
  /// Emitted while playing, as the position moves (a few times a second).
  EventSignal<>& timeUpdated();
  /// Emitted when the volume changes.
  EventSignal<>& volumeChanged();

  /// Takes the state the page reports: "playing volume time duration readyState".
  void setFormData(const std::string& value) override;

  std::vector<WWidget*> children() const override;
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;

 protected:
  /// Creates a media element without sources.
  WAbstractMedia();

  /// Returns the element's tag ("audio" or "video").
  virtual std::string mediaTag() const = 0;
  /// Adds what a subclass has to the element (a video's poster).
  virtual void renderMedia(dom::DomElement& element);

  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override;
  WWidget* domChild(int index) const override;
  void childDestroyed(WWidget* child) override;

 private:
  struct Source {
    WLink link;
    std::string type;
    std::string media;
  };

  void reloadSources();

  std::vector<Source> sources_;
  std::unique_ptr<WWidget> alternative_;
  WFlags<PlayerOption> options_;
  MediaPreloadMode preload_ = MediaPreloadMode::Auto;
  bool playing_ = false;
  double volume_ = 1.0;
  double current_ = 0.0;
  double duration_ = 0.0;
  MediaReadyState readyState_ = MediaReadyState::HaveNothing;
};

}  // namespace Wt
