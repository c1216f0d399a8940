// The media player: a container holding the title, the media element and a bar of controls
// (buttons, the time and volume bars, the time texts). Its element (kind "mediaplayer")
// names the media element and the controls by id in data-wt-player, and the runtime drives
// them in the page; the signals the program listens to come back from there. And WSound,
// which shares the player's encodings: a sound played by a script of the page.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>
#include <Wt/WApplication.h>
#include <Wt/WAudio.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WIcon.h>
#include <Wt/WMediaPlayer.h>
#include <Wt/WProgressBar.h>
#include <Wt/WPushButton.h>
#include <Wt/WSound.h>
#include <Wt/WText.h>
#include <Wt/WVideo.h>

#include <algorithm>
#include <cmath>

#include "core/detail/js_literal.h"
#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

// The MIME type a browser picks a source of an encoding by.
const char* mimeType(MediaEncoding encoding) {
  // Every encoding except PosterImage has a type. PosterImage and any value outside the switch
  // give "". playScript treats an entry with an empty type as playable without asking the browser.
  switch (encoding) {
    case MediaEncoding::MP3:
      return "audio/mpeg";
    case MediaEncoding::M4A:
      return "audio/mp4";
    case MediaEncoding::OGA:
      return "audio/ogg";
    case MediaEncoding::WAV:
      return "audio/wav";
    case MediaEncoding::WEBMA:
      return "audio/webm";
    case MediaEncoding::FLA:
      return "audio/x-flv";
    case MediaEncoding::M4V:
      return "video/mp4";
    case MediaEncoding::OGV:
      return "video/ogg";
    case MediaEncoding::WEBMV:
      return "video/webm";
    case MediaEncoding::FLV:
      return "video/x-flv";
    case MediaEncoding::PosterImage:
      break;
  }
  return "";
}

// The runtime's names of the buttons, in MediaPlayerButtonId's order.
constexpr const char* kButtonRoles[] = {"videoplay",     "play",     "pause",     "stop",
                                        "mute",          "unmute",   "volumemax", "fullscreen",
                                        "restorescreen", "repeaton", "repeatoff"};

// The player's own buttons: icon (a name of the icon font WIcon shows) and tool tip, in
// MediaPlayerButtonId's order ("" for none: the program may set its own). Icons, not
// characters: the browser's fonts need not have the media symbols.
constexpr const char* kButtonIcons[][2] = {{"", ""},
                                           {"play", "Play"},
                                           {"pause", "Pause"},
                                           {"stop", "Stop"},
                                           {"volume-up", "Mute"},
                                           {"volume-off", "Unmute"},
                                           {"", ""},
                                           {"", ""},
                                           {"", ""},
                                           {"", ""},
                                           {"", ""}};

}  // namespace

namespace detail {

// The player's implementation: a container whose element carries what the runtime drives.
class MediaPlayerView : public WContainerWidget {
 public:
  // The view keeps a reference to its player and reads config() each time it renders. changed()
  // repaints the view so the config is sent again.
  explicit MediaPlayerView(WMediaPlayer& player) : player_(player) {}
  void changed() { repaint(); }

 protected:
  void createDomElement(dom::DomElement& element) override {
    // The buttons' icons; a player made before its application links the font when drawn.
    WIcon::loadIconFont();
    WContainerWidget::createDomElement(element);
    element.setKind("mediaplayer");
    // config() is recomputed on every render, so buttons, bars and texts set after construction
    // appear by id.
    element.setAttribute(dom::attributes::player, player_.config());
  }

 private:
  WMediaPlayer& player_;
};

}  // namespace detail

// The view is filled with the title, the media element (video sized from videoWidth_ and
// videoHeight_) and the controls before setImplementation takes ownership. view_ keeps a raw
// pointer to it for the rest of the player's life.
WMediaPlayer::WMediaPlayer(MediaType mediaType) : mediaType_(mediaType) {
  auto view = std::make_unique<detail::MediaPlayerView>(*this);
  view_ = view.get();
  view_->addStyleClass("Wt-mediaplayer");

  WText* title = view_->addNew<WText>();
  title->addStyleClass("Wt-mediaplayer-title");
  title->setInline(false);
  ownTexts_[static_cast<int>(MediaPlayerTextId::Title)] = title;

  if (mediaType == MediaType::Video) {
    auto* video = view_->addNew<WVideo>();
    video->resize(videoWidth_, videoHeight_);
    media_ = video;
  } else {
    media_ = view_->addNew<WAudio>();
  }

  auto* controls = view_->addNew<WContainerWidget>();
  controls->addStyleClass("Wt-mediaplayer-controls");
  // Each own button's label is XHTML holding an icon element. For Play, that is an <i> with class
  // "fa fa-play" and the tool tip "Play". This constructor builds only Play, Pause, Stop,
  // VolumeMute and VolumeUnmute.
  auto addButton = [&](MediaPlayerButtonId id) {
    const auto& [icon, tip] = kButtonIcons[static_cast<int>(id)];
    const std::string label =
        std::string("<i class=\"fa fa-") + icon + "\" aria-hidden=\"true\"></i>";
    auto* button = controls->addNew<WPushButton>(WString::fromUTF8(label), TextFormat::XHTML);
    button->setToolTip(WString::fromUTF8(tip));
    button->addStyleClass("Wt-mediaplayer-button");
    ownButtons_[static_cast<int>(id)] = button;
  };
  addButton(MediaPlayerButtonId::Play);
  addButton(MediaPlayerButtonId::Pause);
  addButton(MediaPlayerButtonId::Stop);
  // The empty format removes the bar's own text. Width is fixed in em and height is left
  // automatic.
  auto addBar = [&](MediaPlayerProgressBarId id, const char* width, const char* name) {
    auto* bar = controls->addNew<WProgressBar>();
    bar->setFormat(WString());
    bar->setToolTip(WString::fromUTF8(name));  // no text of its own to name it
    bar->resize(WLength(width), WLength::Auto);
    bar->addStyleClass("Wt-mediaplayer-bar");
    ownBars_[static_cast<int>(id)] = bar;
  };
  addBar(MediaPlayerProgressBarId::Time, "14em", "Time");
  auto addText = [&](MediaPlayerTextId id) {
    auto* text = controls->addNew<WText>(WString::fromUTF8("00:00"));
    text->addStyleClass("Wt-mediaplayer-time");
    ownTexts_[static_cast<int>(id)] = text;
  };
  addText(MediaPlayerTextId::CurrentTime);
  controls->addNew<WText>(WString::fromUTF8(" / "));
  addText(MediaPlayerTextId::Duration);
  addButton(MediaPlayerButtonId::VolumeMute);
  addButton(MediaPlayerButtonId::VolumeUnmute);
  addBar(MediaPlayerProgressBarId::Volume, "4em", "Volume");

  setImplementation(std::move(view));
  // The page emits these under the implementation's id: they are its signals.
  playbackStarted_ = std::make_unique<JSignal<>>(view_, "playbackStarted");
  playbackPaused_ = std::make_unique<JSignal<>>(view_, "playbackPaused");
  ended_ = std::make_unique<JSignal<>>(view_, "ended");
  timeUpdated_ = std::make_unique<JSignal<double>>(view_, "timeUpdated");
  volumeChanged_ = std::make_unique<JSignal<double>>(view_, "volumeChanged");
}

WMediaPlayer::~WMediaPlayer() = default;

// Keeps one link per encoding, so adding the same encoding again replaces its link. Each change
// rebuilds all of the media element's sources.
void WMediaPlayer::addSource(MediaEncoding encoding, const WLink& link) {
  sources_[encoding] = link;
  rebuildSources();
}

WLink WMediaPlayer::getSource(MediaEncoding encoding) const {
  auto it = sources_.find(encoding);
  return it == sources_.end() ? WLink() : it->second;
}

void WMediaPlayer::clearSources() {
  sources_.clear();
  rebuildSources();
}

// Sources go to the media element in sources_'s iteration order, each with its MIME type. The
// poster image is never a source; for video it becomes the poster URL, and an empty string clears
// the poster when there is none.
void WMediaPlayer::rebuildSources() {
  media_->clearSources();
  for (const auto& [encoding, link] : sources_)
    if (encoding != MediaEncoding::PosterImage) media_->addSource(link, mimeType(encoding));
  if (auto* video = dynamic_cast<WVideo*>(media_)) {
    auto poster = sources_.find(MediaEncoding::PosterImage);
    video->setPoster(poster == sources_.end() ? std::string() : poster->second.url());
  }
}

void WMediaPlayer::setTitle(const WString& title) {
  title_ = title;
  if (WText* shown = text(MediaPlayerTextId::Title)) shown->setText(title);
}

// Negative sizes become 0. An audio player stores the size but does not apply it.
void WMediaPlayer::setVideoSize(int width, int height) {
  videoWidth_ = std::max(0, width);
  videoHeight_ = std::max(0, height);
  if (mediaType_ == MediaType::Video) media_->resize(videoWidth_, videoHeight_);
}

void WMediaPlayer::mediaScript(const std::string& js) { media_->doJavaScript(js); }

void WMediaPlayer::play() { media_->play(); }

void WMediaPlayer::pause() { media_->pause(); }

// Stop is a pause plus a rewind to 0, both done in the page.
void WMediaPlayer::stop() { mediaScript("this.pause();this.currentTime=0;"); }

// Non-finite times are ignored and negative times clamp to 0, so seek(-3) sends
// this.currentTime=0.
void WMediaPlayer::seek(double time) {
  if (!std::isfinite(time)) return;
  mediaScript("this.currentTime=" + detail::formatPlain(std::max(0.0, time)) + ";");
}

// Zero, negative and non-finite rates are ignored.
void WMediaPlayer::setPlaybackRate(double rate) {
  if (!std::isfinite(rate) || rate <= 0) return;
  mediaScript("this.playbackRate=" + detail::formatPlain(rate) + ";");
}

// NaN is ignored, and everything else clamps to [0, 1]: setVolume(2) sends 1, and negative
// infinity sends 0.
void WMediaPlayer::setVolume(double volume) {
  if (std::isnan(volume)) return;
  mediaScript("this.volume=" + detail::formatPlain(std::clamp(volume, 0.0, 1.0)) + ";");
}

void WMediaPlayer::mute(bool mute) { mediaScript(mute ? "this.muted=true;" : "this.muted=false;"); }

bool WMediaPlayer::playing() const { return media_->playing(); }

double WMediaPlayer::volume() const { return media_->volume(); }

double WMediaPlayer::currentTime() const { return media_->currentTime(); }

double WMediaPlayer::duration() const { return media_->duration(); }

// Out-of-range ids are ignored. The player's own button for this role stays in place but is hidden
// while another button replaces it; setting null or the own button shows it again. changed() sends
// the config again with the new id.
void WMediaPlayer::setButton(MediaPlayerButtonId id, WInteractWidget* button) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kButtons) return;
  buttons_[i] = button;
  if (ownButtons_[i]) ownButtons_[i]->setHidden(button != nullptr && button != ownButtons_[i]);
  changed();
}

// A button that was set takes precedence. If it was set and has since been deleted, the result is
// nullptr rather than the own button, so config leaves that role out. With nothing set, the own
// button is returned, which is null for roles the constructor did not build.
WInteractWidget* WMediaPlayer::button(MediaPlayerButtonId id) const {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kButtons) return nullptr;
  if (WInteractWidget* set = buttons_[i].get()) return set;
  return buttons_[i].observedDeleted() ? nullptr : ownButtons_[i];
}

// Follows the same rules as setButton, for the time and volume bars.
void WMediaPlayer::setProgressBar(MediaPlayerProgressBarId id, WProgressBar* progressBar) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kBars) return;
  bars_[i] = progressBar;
  if (ownBars_[i]) ownBars_[i]->setHidden(progressBar != nullptr && progressBar != ownBars_[i]);
  changed();
}

// Resolves the bar the same way button() does: the bar that was set, nullptr once that bar is
// deleted, or else the own bar.
WProgressBar* WMediaPlayer::progressBar(MediaPlayerProgressBarId id) const {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kBars) return nullptr;
  if (WProgressBar* set = bars_[i].get()) return set;
  return bars_[i].observedDeleted() ? nullptr : ownBars_[i];
}

// A title text set by the program gets the current title immediately, since setTitle writes only
// to whatever text(Title) returns.
void WMediaPlayer::setText(MediaPlayerTextId id, WText* text) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kTexts) return;
  texts_[i] = text;
  if (ownTexts_[i]) ownTexts_[i]->setHidden(text != nullptr && text != ownTexts_[i]);
  if (id == MediaPlayerTextId::Title && text) text->setText(title_);
  changed();
}

WText* WMediaPlayer::text(MediaPlayerTextId id) const {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kTexts) return nullptr;
  if (WText* set = texts_[i].get()) return set;
  return texts_[i].observedDeleted() ? nullptr : ownTexts_[i];
}

void WMediaPlayer::changed() { view_->changed(); }

// Uses compact keys: s is the view id, e the names of the exposed signals, m the media id, b [id,
// role] pairs with roles from kButtonRoles by button index, and p and t the ids of the bars and
// time texts. For example, with only the own Play button present, b holds one pair with the role
// "play".
std::string WMediaPlayer::config() const {
  Json::Object config;
  config["s"] = Json::Value(view_->id());
  Json::Array exposed;
  const Signals::Impl::JSignalBase* const signals[] = {playbackStarted_.get(),
                                                       playbackPaused_.get(), ended_.get(),
                                                       timeUpdated_.get(), volumeChanged_.get()};
  for (const Signals::Impl::JSignalBase* signal : signals)
    if (signal && signal->isExposedSignal()) exposed.push_back(Json::Value(signal->jsName()));
  config["e"] = Json::Value(std::move(exposed));
  config["m"] = Json::Value(media_->id());
  Json::Array buttons;
  for (int i = 0; i < kButtons; ++i)
    if (WInteractWidget* b = button(static_cast<MediaPlayerButtonId>(i))) {
      Json::Array entry;
      entry.push_back(Json::Value(b->id()));
      entry.push_back(Json::Value(kButtonRoles[i]));
      buttons.push_back(Json::Value(std::move(entry)));
    }
  config["b"] = Json::Value(std::move(buttons));
  Json::Object bars;
  if (WProgressBar* b = progressBar(MediaPlayerProgressBarId::Time))
    bars["time"] = Json::Value(b->id());
  if (WProgressBar* b = progressBar(MediaPlayerProgressBarId::Volume))
    bars["volume"] = Json::Value(b->id());
  config["p"] = Json::Value(std::move(bars));
  Json::Object texts;
  if (WText* t = text(MediaPlayerTextId::CurrentTime)) texts["cur"] = Json::Value(t->id());
  if (WText* t = text(MediaPlayerTextId::Duration)) texts["dur"] = Json::Value(t->id());
  config["t"] = Json::Value(std::move(texts));
  return Json::serialize(config, 0);
}

// --- WSound ------------------------------------------------------------------------------------

WSound::WSound() = default;

WSound::WSound(MediaEncoding encoding, const WLink& link) { addSource(encoding, link); }

WSound::~WSound() = default;

// Keeps one link per encoding; the latest call wins.
void WSound::addSource(MediaEncoding encoding, const WLink& link) { sources_[encoding] = link; }

WLink WSound::getSource(MediaEncoding encoding) const {
  auto it = sources_.find(encoding);
  return it == sources_.end() ? WLink() : it->second;
}

// Negative loop counts become 0, and playScript turns 0 into endless looping.
void WSound::setLoops(int number) { loops_ = std::max(0, number); }

std::string WSound::playScript() const {
  // One audio object per sound in the page, made on the first play; the first source the
  // browser can play is its source; a count of loops plays it again at its end.
  std::string sources = "[";
  // Skips the poster and null links. Each remaining source becomes a pair of JS string literals,
  // URL and MIME type; an MP3 link gives one pair with "audio/mpeg".
  for (const auto& [encoding, link] : sources_) {
    if (encoding == MediaEncoding::PosterImage || link.isNull()) continue;
    if (sources.size() > 1) sources += ',';
    sources += "[" + detail::jsStringLiteral(link.url()) + "," +
               detail::jsStringLiteral(mimeType(encoding)) + "]";
  }
  sources += "]";
  // Reuses the audio object stored in window.WtSounds under this sound's id, pausing it first, or
  // creates that object. It takes the first source with no type or a type the browser may play,
  // and sets src only if it differs. With n loops, wtLeft counts down at each end and replays
  // while it stays above 0, so n=3 plays three times. Rejected play promises are caught.
  return "(function(){var all=window.WtSounds||(window.WtSounds={});var k=" +
         detail::jsStringLiteral(id()) +
         ";var a=all[k];if(a){a.pause();}else{a=all[k]=new Audio();}var s=" + sources +
         ";for(var i=0;i<s.length;i++){if(!s[i][1]||a.canPlayType(s[i][1])){"
         "if(a.getAttribute('src')!==s[i][0])a.src=s[i][0];break;}}var n=" +
         detail::formatInt(loops_) +
         ";a.loop=n===0;a.wtLeft=n;a.onended=function(){if(--a.wtLeft>0){a.currentTime=0;"
         "var q=a.play();if(q&&q.catch)q.catch(function(){});}};a.currentTime=0;"
         "var p=a.play();if(p&&p.catch)p.catch(function(){});})();";
}

// Without an application, no script is sent.
void WSound::play() {
  if (WApplication* app = WApplication::instance()) app->doJavaScript(playScript());
}

// Setting wtLeft to 0 stops onended from replaying, then the sound pauses and rewinds. A sound
// that was never played has no audio object, and nothing happens.
void WSound::stop() {
  WApplication* app = WApplication::instance();
  if (!app) return;
  app->doJavaScript("(function(){var all=window.WtSounds;var a=all&&all[" +
                    detail::jsStringLiteral(id()) +
                    "];if(a){a.wtLeft=0;a.pause();a.currentTime=0;}})();");
}

}  // namespace Wt
