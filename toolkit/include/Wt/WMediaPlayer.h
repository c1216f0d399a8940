// Wt::WMediaPlayer: an audio or video player with controls of its own, on an HTML5 media
// element.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WLink.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <map>
#include <memory>
#include <string>

namespace Wt {

class WAbstractMedia;
class WInteractWidget;
class WProgressBar;
class WText;

namespace detail {
class MediaPlayerView;
}  // namespace detail

/// An encoding a media player's source is in (PosterImage: the image a video shows first).
enum class MediaEncoding {
  PosterImage = 0,  ///< the poster image of a video
  MP3 = 1,          ///< audio/mpeg
  M4A = 2,          ///< audio/mp4
  OGA = 3,          ///< audio/ogg
  WAV = 4,          ///< audio/wav
  WEBMA = 5,        ///< audio/webm
  FLA = 6,          ///< audio/x-flv
  M4V = 7,          ///< video/mp4
  OGV = 8,          ///< video/ogg
  WEBMV = 9,        ///< video/webm
  FLV = 10,         ///< video/x-flv
};

/// What a media player plays.
enum class MediaType {
  Audio = 0,  ///< sound only
  Video = 1,  ///< pictures and sound
};

/// The buttons of a media player.
enum class MediaPlayerButtonId {
  VideoPlay = 0,      ///< the play button over a video
  Play = 1,           ///< play (shown while paused)
  Pause = 2,          ///< pause (shown while playing)
  Stop = 3,           ///< stop and go back to the start
  VolumeMute = 4,     ///< mute (shown while not muted)
  VolumeUnmute = 5,   ///< unmute (shown while muted)
  VolumeMax = 6,      ///< full volume
  FullScreen = 7,     ///< full screen
  RestoreScreen = 8,  ///< leave full screen
  RepeatOn = 9,       ///< loop (shown while not looping)
  RepeatOff = 10,     ///< stop looping (shown while looping)
};

/// The progress bars of a media player.
enum class MediaPlayerProgressBarId {
  Time = 0,    ///< the position; a click seeks
  Volume = 1,  ///< the volume; a click sets it
};

/// The texts of a media player.
enum class MediaPlayerTextId {
  CurrentTime = 0,  ///< the position, as m:ss
  Duration = 1,     ///< the duration, as m:ss
  Title = 2,        ///< the title
};

/// An audio or video player: a media element and controls (buttons, progress bars, texts)
/// that act in the page at once and are found by id, so that a program may put controls of
/// its own in their place (setButton(), setProgressBar(), setText()).
///
/// The player makes a set of controls of its own; a control set by the program takes the
/// place of the player's one of that id, which is then hidden. The program places its own
/// controls in the page; the player only refers to them.
class WMediaPlayer : public WCompositeWidget {
 public:
  /// Creates an audio or video player.
  explicit WMediaPlayer(MediaType mediaType);
  ~WMediaPlayer() override;

  /// Returns what the player plays.
  MediaType mediaType() const { return mediaType_; }

  /// Sets the source of an encoding (replacing the one it had); PosterImage sets a video's
  /// poster.
  void addSource(MediaEncoding encoding, const WLink& link);
  /// Returns the source of an encoding (an empty link when there is none).
  WLink getSource(MediaEncoding encoding) const;
  /// Removes all sources.
  void clearSources();

  /// Sets the title the player shows.
  void setTitle(const WString& title);
  /// Returns the title.
  const WString& title() const { return title_; }

  /// Sets the size of the video (480 x 270 by default; ignored for audio).
  void setVideoSize(int width, int height);
  /// Returns the video's width.
  int videoWidth() const { return videoWidth_; }
  /// Returns the video's height.
  int videoHeight() const { return videoHeight_; }

  /// Asks the page to play.
  void play();
  /// Asks the page to pause.
  void pause();
  /// Asks the page to pause and go back to the start.
  void stop();
  /// Asks the page to go to time seconds (a time that is no finite number is ignored).
  void seek(double time);
  /// Asks the page to play at rate times the normal speed (rates that are not positive and
  /// finite are ignored).
  void setPlaybackRate(double rate);
  /// Asks the page to set the volume, clamped to 0 to 1.
  void setVolume(double volume);
  /// Asks the page to mute or unmute.
  void mute(bool mute);

  /// Whether the page last reported the player playing.
  bool playing() const;
  /// Returns the volume the page last reported.
  double volume() const;
  /// Returns the position the page last reported, in seconds.
  double currentTime() const;
  /// Returns the duration the page last reported, in seconds.
  double duration() const;

  /// Uses button for the control id (null: the player's own again); the player does not own
  /// it.
  void setButton(MediaPlayerButtonId id, WInteractWidget* button);
  /// Returns the control used for id (the player's own one unless one was set), or null.
  WInteractWidget* button(MediaPlayerButtonId id) const;
  /// Uses progressBar for the bar id (null: the player's own again); not owned.
  void setProgressBar(MediaPlayerProgressBarId id, WProgressBar* progressBar);
  /// Returns the bar used for id, or null.
  WProgressBar* progressBar(MediaPlayerProgressBarId id) const;
  /// Uses text for the text id (null: the player's own again); not owned.
  void setText(MediaPlayerTextId id, WText* text);
  /// Returns the text used for id, or null.
  WText* text(MediaPlayerTextId id) const;

  /// Returns the media element.
  WAbstractMedia* media() const { return media_; }

  /// Emitted from the page when playback starts.
  JSignal<>& playbackStarted() { return *playbackStarted_; }
  /// Emitted from the page when playback pauses.
  JSignal<>& playbackPaused() { return *playbackPaused_; }
  /// Emitted from the page when playback reaches the end.
  JSignal<>& ended() { return *ended_; }
  /// Emitted from the page as the position moves, with the position in seconds.
  JSignal<double>& timeUpdated() { return *timeUpdated_; }
  /// Emitted from the page when the volume changes, with the volume (0 when muted).
  JSignal<double>& volumeChanged() { return *volumeChanged_; }

 private:
  friend class detail::MediaPlayerView;

  static constexpr int kButtons = 11, kBars = 2, kTexts = 3;

  void rebuildSources();
  void changed();
  std::string config() const;
  void mediaScript(const std::string& js);

  MediaType mediaType_;
  detail::MediaPlayerView* view_ = nullptr;
  WAbstractMedia* media_ = nullptr;
  std::map<MediaEncoding, WLink> sources_;
  WString title_;
  int videoWidth_ = 480;
  int videoHeight_ = 270;
  // The player's own controls, and those the program set in their place.
  WInteractWidget* ownButtons_[kButtons] = {};
  Core::observing_ptr<WInteractWidget> buttons_[kButtons];
  WProgressBar* ownBars_[kBars] = {};
  Core::observing_ptr<WProgressBar> bars_[kBars];
  WText* ownTexts_[kTexts] = {};
  Core::observing_ptr<WText> texts_[kTexts];
  std::unique_ptr<JSignal<>> playbackStarted_, playbackPaused_, ended_;
  std::unique_ptr<JSignal<double>> timeUpdated_, volumeChanged_;
};

}  // namespace Wt
