#include <Wt/WTimeEdit.h>

#include <regex>
#include <string>

#include "core/detail/datetime.h"
#include "core/detail/utf8.h"
#include "dom/DomElement.h"

namespace Wt {

WTimeEdit::WTimeEdit() : validator_(std::make_shared<WTimeValidator>()) {
  setValidator(validator_);
  step_.connect([this](int steps, int position) {
    if (isDisabled() || isReadOnly() || steps < -1 || steps > 1) return;
    if (stepField(position, steps)) {
      validate();
      changed().emit();
    }
  });
}

WTimeEdit::~WTimeEdit() = default;

void WTimeEdit::setTime(const WTime& time) {
  setText(time.isValid() ? time.toString(validator_->format()) : WString());
}

WTime WTimeEdit::time() const {
  const WTime time = WTime::fromString(text(), validator_->format());
  return time.isValid() ? time : WTime();
}

void WTimeEdit::setFormat(const WString& format) {
  const WTime current = time();
  validator_->setFormat(format);
  if (current.isValid()) setTime(current);
}

WString WTimeEdit::format() const { return validator_->format(); }

void WTimeEdit::setBottom(const WTime& bottom) { validator_->setBottom(bottom); }

WTime WTimeEdit::bottom() const { return validator_->bottom(); }

void WTimeEdit::setTop(const WTime& top) { validator_->setTop(top); }

WTime WTimeEdit::top() const { return validator_->top(); }

bool WTimeEdit::stepField(int position, int steps) {
  const WTime current = time();
  if (!current.isValid()) return false;
  // The fields' places in the text: the groups of the format's expression. Its atomic groups
  // are back references, which only the depth-first matcher takes; but it has no unbounded
  // repetition (literals, names, \d{1,3} at most), so the matcher's recursion is bounded by
  // the format, never by the text: a long text fails within the format's length.
  std::string fields;
  const std::regex pattern(
      detail::formatRegExp(validator_->format().toUTF8(), detail::TimeParts, fields),
      std::regex::ECMAScript);
  const std::string text = this->text().toUTF8();
  std::smatch match;
  if (text.size() > WRegExpValidator::kMaxMatchedLength || !std::regex_match(text, match, pattern))
    return false;
  // The page counts UTF-16 units; the format's fields are ASCII, so count code points up to
  // them (close enough for the literal text a format may hold).
  char field = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto start = static_cast<int>(
        detail::decodeUtf8(text.substr(0, static_cast<std::size_t>(match.position(i + 1)))).size());
    const auto length = static_cast<int>(match.length(i + 1));
    if (position >= start && position <= start + length) {
      field = fields[i];
      break;
    }
  }
  int seconds = 0, msecs = 0;
  switch (field) {
    case 'h':
    case 'H':
      seconds = 3600;
      break;
    case 'm':
      seconds = 60;
      break;
    case 's':
      seconds = 1;
      break;
    case 'z':
      msecs = 1;
      break;
    case 'a':
      seconds = 12 * 3600;
      break;
    default:
      return false;
  }
  const WTime next = msecs ? current.addMSecs(msecs * steps) : current.addSecs(seconds * steps);
  if ((bottom().isValid() && next < bottom()) || (top().isValid() && next > top())) return false;
  setTime(next);
  return true;
}

void WTimeEdit::createDomElement(dom::DomElement& element) {
  WLineEdit::createDomElement(element);
  element.addClass("Wt-timeedit");
  element.setKind("timeedit");
}

}  // namespace Wt
