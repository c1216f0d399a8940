#include "http/detail/MultipartParser.h"

#include <algorithm>

#include "http/detail/HeaderText.h"

namespace Wt::Http::detail {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// RFC 2046's bchars: digits, letters and '()+_,-./:=? and the space (not last).
bool isBoundaryChar(char c) noexcept {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> MultipartParser::boundaryOf(std::string_view contentType) {
  const ValueWithParameters type = parseValueWithParameters(contentType);
  if (!equalsIgnoreCase(type.value, "multipart/form-data")) return std::nullopt;
  const std::string* boundary = type.param("boundary");
  if (!boundary || boundary->empty() || boundary->size() > 70 || boundary->back() == ' ')
    return std::nullopt;
  if (!std::all_of(boundary->begin(), boundary->end(), isBoundaryChar)) return std::nullopt;
  return *boundary;
}

MultipartParser::MultipartParser(std::string_view boundary, MultipartHandler& handler,
                                 Limits limits)
    : delimiter_("\r\n--" + std::string(boundary)), handler_(handler), limits_(limits) {
  // The first delimiter may open the body, with no line end before it: as if there were one.
  pending_ = kCrLf;
}

bool MultipartParser::fail(MultipartFailure why) {
  state_ = State::Failed;
  failure_ = why;
  pending_.clear();
  pending_.shrink_to_fit();
  return false;
}

bool MultipartParser::feed(const char* data, std::size_t size) {
  if (state_ == State::Failed) return false;
  if (state_ == State::Done) return true;  // the epilogue is ignored
  if (state_ == State::Content && size >= delimiter_.size()) return feedContent(data, size);
  pending_.append(data, size);
  return steps();
}

bool MultipartParser::steps() {
  while (step()) {
  }
  return state_ != State::Failed;
}

// The bulk of a file: a piece of content is searched for a delimiter where it lies, and
// what cannot be one is handed on from there, instead of being copied into pending_ first.
bool MultipartParser::feedContent(const char* data, std::size_t size) {
  // A delimiter begun in what is pending ends within the piece's first bytes: those are
  // looked at together with it first.
  const std::size_t lead = delimiter_.size() - 1;
  const std::size_t partsBefore = parts_;
  pending_.append(data, lead);
  if (!steps()) return false;
  // Still in the same part's content, with only the lead kept (it cannot end a delimiter
  // begun before it): the piece is whole and unreported from its start. Otherwise the
  // parse moved on, and the rest of the piece goes the usual way.
  if (state_ != State::Content || parts_ != partsBefore || pending_.size() != lead) {
    pending_.append(data + lead, size - lead);
    return steps();
  }
  const std::string_view piece(data, size);
  if (piece.find(delimiter_) != std::string_view::npos) {  // the part ends in this piece
    pending_.assign(piece);
    return steps();
  }
  const std::size_t ready = size - lead;
  if (!handler_.partData(data, ready)) return fail(MultipartFailure::Handler);
  pending_.assign(data + ready, lead);
  return true;
}

bool MultipartParser::finish() {
  if (state_ == State::Done) return true;
  if (state_ != State::Failed) fail(MultipartFailure::Truncated);
  return false;
}

bool MultipartParser::step() {
  const std::string_view text = pending_;
  switch (state_) {
    case State::Preamble: {
      const std::size_t at = text.find(delimiter_);
      if (at == std::string_view::npos) {
        // Preamble is dropped; only what may be the start of a delimiter is kept.
        const std::size_t keep = std::min(text.size(), delimiter_.size() - 1);
        pending_.erase(0, text.size() - keep);
        return false;
      }
      pending_.erase(0, at + delimiter_.size());
      state_ = State::AfterDelimiter;
      return true;
    }
    case State::AfterDelimiter: {
      // "--" closes the body; otherwise optional white space (transport padding), then CRLF.
      if (text.size() < 2) return false;
      if (text.substr(0, 2) == "--") {
        state_ = State::Done;
        pending_.clear();
        return false;
      }
      std::size_t pad = 0;
      while (pad < text.size() && (text[pad] == ' ' || text[pad] == '\t')) ++pad;
      if (pad > limits_.maxHeadBytes) return fail(MultipartFailure::Malformed);
      if (text.size() < pad + 2) return false;
      if (text.substr(pad, 2) != kCrLf) return fail(MultipartFailure::Malformed);
      if (++parts_ > limits_.maxParts) return fail(MultipartFailure::TooManyParts);
      pending_.erase(0, pad + 2);
      state_ = State::Head;
      searched_ = 0;
      return true;
    }
    case State::Head: {
      std::size_t headEnd = std::string_view::npos, consumed = 0;
      if (text.substr(0, 2) == kCrLf) {  // a part with no header lines
        headEnd = 0;
        consumed = 2;
      } else if (text.size() >= 2) {
        const std::size_t at = text.find("\r\n\r\n", searched_);
        if (at != std::string_view::npos) {
          headEnd = at;
          consumed = at + 4;
        }
      }
      if (headEnd == std::string_view::npos) {
        if (text.size() > limits_.maxHeadBytes) return fail(MultipartFailure::HeadTooLarge);
        searched_ = text.size() > 3 ? text.size() - 3 : 0;
        return false;
      }
      if (consumed > limits_.maxHeadBytes) return fail(MultipartFailure::HeadTooLarge);
      if (!parseHead(text.substr(0, headEnd))) return false;
      pending_.erase(0, consumed);
      state_ = State::Content;
      return true;
    }
    case State::Content: {
      const std::size_t at = text.find(delimiter_);
      if (at == std::string_view::npos) {
        const std::size_t keep = std::min(text.size(), delimiter_.size() - 1);
        const std::size_t ready = text.size() - keep;
        if (ready == 0) return false;
        if (!handler_.partData(text.data(), ready)) return fail(MultipartFailure::Handler);
        pending_.erase(0, ready);
        return false;
      }
      if (at > 0 && !handler_.partData(text.data(), at)) return fail(MultipartFailure::Handler);
      if (!handler_.partEnd()) return fail(MultipartFailure::Handler);
      pending_.erase(0, at + delimiter_.size());
      state_ = State::AfterDelimiter;
      return true;
    }
    case State::Done:
    case State::Failed:
      return false;
  }
  return false;
}

bool MultipartParser::parseHead(std::string_view text) {
  PartHead head;
  while (!text.empty()) {
    const std::size_t end = text.find(kCrLf);
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail(MultipartFailure::Malformed);
    const std::string_view name = trimWhitespace(line.substr(0, colon));
    const std::string_view value = trimWhitespace(line.substr(colon + 1));
    if (!isToken(name)) return fail(MultipartFailure::Malformed);
    if (equalsIgnoreCase(name, "Content-Disposition")) {
      const ValueWithParameters disposition = parseValueWithParameters(value);
      if (!equalsIgnoreCase(disposition.value, "form-data"))
        return fail(MultipartFailure::Malformed);
      if (const std::string* field = disposition.param("name")) head.name = *field;
      if (const std::string* file = disposition.param("filename")) {
        head.fileName = *file;
        head.isFile = true;
      }
    } else if (equalsIgnoreCase(name, "Content-Type")) {
      head.contentType = std::string(value);
    }
  }
  if (!handler_.partBegin(head)) return fail(MultipartFailure::Handler);
  return true;
}

}  // namespace Wt::Http::detail
