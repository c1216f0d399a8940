// The HTML5 media elements: <audio> and <video> with their <source> children, the options as
// boolean attributes, and the state the page reports back as the element's form value (kind
// "media" in the runtime). Playing and pausing are requests to the page: the state follows
// once the page reports it.
#include <Wt/WAbstractMedia.h>
#include <Wt/WAudio.h>
#include <Wt/WException.h>
#include <Wt/WVideo.h>

#include <cmath>
#include <sstream>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "widgets/detail/Adoption.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/Text.h"

namespace Wt {

WAbstractMedia::WAbstractMedia() = default;

WAbstractMedia::~WAbstractMedia() {
  if (alternative_) {
    clearParent(alternative_.get());
    alternative_.reset();
  }
}

void WAbstractMedia::addSource(const WLink& link, const std::string& type,
                               const std::string& media) {
  sources_.push_back(Source{link, type, media});
  repaint();
  reloadSources();
}

void WAbstractMedia::clearSources() {
  if (sources_.empty()) return;
  sources_.clear();
  repaint();
  reloadSources();
}

void WAbstractMedia::reloadSources() {
  // A media element picks its source when it loads: one the page has already looks again
  // once its <source> children have changed.
  if (detail::Renderer::renderedElement(*this, {})) doJavaScript("this.load();");
}

void WAbstractMedia::setAlternativeContent(std::unique_ptr<WWidget> alternative) {
  detail::checkOrLetGo(alternative, [&] { checkAdoptable(alternative.get()); });
  if (alternative_) {
    std::unique_ptr<WWidget> old = std::move(alternative_);
    widgetRemoved(old.get());
  }
  alternative_ = std::move(alternative);
  if (alternative_) widgetAdded(alternative_.get());
  repaint();
}

void WAbstractMedia::setOptions(WFlags<PlayerOption> options) {
  // Only the options there are: other bits would render nothing, but compare unequal.
  options = options & (PlayerOption::Autoplay | PlayerOption::Loop | PlayerOption::Controls);
  if (options == options_) return;
  options_ = options;
  repaint();
}

void WAbstractMedia::setPreloadMode(MediaPreloadMode mode) {
  if (mode == preload_) return;
  preload_ = mode;
  repaint();
}

void WAbstractMedia::play() {
  // play() gives a promise that a browser's autoplay policy may reject: nothing to report.
  doJavaScript("var p=this.play();if(p&&p.catch)p.catch(function(){});");
}

void WAbstractMedia::pause() { doJavaScript("this.pause();"); }

EventSignal<>& WAbstractMedia::playbackStarted() { return eventSignal<NoClass>(dom::events::play); }

EventSignal<>& WAbstractMedia::playbackPaused() { return eventSignal<NoClass>(dom::events::pause); }

EventSignal<>& WAbstractMedia::ended() { return eventSignal<NoClass>(dom::events::ended); }

EventSignal<>& WAbstractMedia::timeUpdated() {
  return eventSignal<NoClass>(dom::events::timeupdate);
}

EventSignal<>& WAbstractMedia::volumeChanged() {
  return eventSignal<NoClass>(dom::events::volumechange);
}

void WAbstractMedia::setFormData(const std::string& value) {
  // Five numbers; a report that does not parse, or holds what no element reports, changes
  // nothing.
  std::istringstream in(value);
  std::string parts[5];
  for (std::string& part : parts)
    if (!(in >> part)) return;
  std::string extra;
  if (in >> extra) return;
  double numbers[5];
  for (int i = 0; i < 5; ++i)
    if (!detail::parseDouble(parts[i], numbers[i]) || !std::isfinite(numbers[i]) || numbers[i] < 0)
      return;
  if (numbers[0] > 1 || numbers[1] > 1 || numbers[4] > 4) return;
  playing_ = numbers[0] == 1;
  volume_ = numbers[1];
  current_ = numbers[2];
  duration_ = numbers[3];
  readyState_ = static_cast<MediaReadyState>(static_cast<int>(numbers[4]));
}

std::vector<WWidget*> WAbstractMedia::children() const {
  if (alternative_) return {alternative_.get()};
  return {};
}

std::unique_ptr<WWidget> WAbstractMedia::removeWidget(WWidget* widget) {
  if (!widget || widget != alternative_.get()) return nullptr;
  std::unique_ptr<WWidget> removed = std::move(alternative_);
  widgetRemoved(removed.get());
  repaint();
  return removed;
}

int WAbstractMedia::domChildCount() const { return alternative_ ? 1 : 0; }

WWidget* WAbstractMedia::domChild(int) const { return alternative_.get(); }

void WAbstractMedia::childDestroyed(WWidget* child) {
  if (child != alternative_.get()) return;
  alternative_.release();  // it is being destroyed already
  widgetRemoved(child);
  repaint();
}

void WAbstractMedia::renderMedia(dom::DomElement&) {}

void WAbstractMedia::createDomElement(dom::DomElement& element) {
  for (const Source& source : sources_) {
    dom::DomElement& child = element.addChild(dom::DomElement("source"));
    detail::renderLink(child, "src", source.link);
    if (!source.type.empty()) child.setAttribute("type", source.type);
    if (!source.media.empty()) child.setAttribute("media", source.media);
  }
  WInteractWidget::createDomElement(element);
  element.setTag(mediaTag());
  element.setKind("media");
  // The state comes back as this widget's form value, whatever the element's name.
  element.setAttribute(dom::attributes::field, id());
  if (options_.test(PlayerOption::Autoplay)) element.setAttribute("autoplay", "");
  if (options_.test(PlayerOption::Loop)) element.setAttribute("loop", "");
  if (options_.test(PlayerOption::Controls)) element.setAttribute("controls", "");
  static constexpr const char* kPreload[] = {"none", "auto", "metadata"};
  element.setAttribute("preload", kPreload[static_cast<int>(preload_)]);
  renderMedia(element);
}

WAudio::WAudio() = default;

std::string WAudio::mediaTag() const { return "audio"; }

WVideo::WVideo() = default;

void WVideo::setPoster(const std::string& url) {
  if (url == poster_) return;
  poster_ = url;
  repaint();
}

std::string WVideo::mediaTag() const { return "video"; }

void WVideo::renderMedia(dom::DomElement& element) {
  if (!poster_.empty()) element.setAttribute("poster", poster_);
}

}  // namespace Wt
