/*
 * Holds an HTTP message's headers, status and body. Every header that is set or added is checked
 * first, so invalid text throws std::invalid_argument before the list changes.
 */
#include <Wt/Http/Message.h>

#include <stdexcept>
#include <utility>

#include "http/client/detail/HeaderText.h"

namespace Wt::Http {

Message::Header::Header() = default;

Message::Header::Header(const std::string& name, const std::string& value)
    : name_(name), value_(value) {}

Message::Message() = default;

Message::Message(std::vector<Header> headers) : headers_(std::move(headers)) {}

Message::Message(std::vector<Header> headers, int status)
    : status_(status), headers_(std::move(headers)) {}

// Replaces the value of the first header whose name matches without ASCII case, keeping that
// header's stored spelling; it appends only when none matches.
void Message::setHeader(const std::string& name, const std::string& value) {
  detail::checkHeader(name, value);
  for (Header& header : headers_) {
    if (detail::sameHeaderName(header.name(), name)) {
      header.setValue(value);
      return;
    }
  }
  headers_.emplace_back(name, value);
}

// Appends even when the name exists, so repeated headers keep their order.
void Message::addHeader(const std::string& name, const std::string& value) {
  detail::checkHeader(name, value);
  headers_.emplace_back(name, value);
}

const std::string* Message::getHeader(const std::string& name) const {
  for (const Header& header : headers_)
    if (detail::sameHeaderName(header.name(), name)) return &header.value();
  return nullptr;
}

void Message::addBodyText(const std::string& text) { body_ += text; }

}  // namespace Wt::Http
