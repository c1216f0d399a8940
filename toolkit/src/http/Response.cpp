#include <Wt/Http/Response.h>
#include <Wt/WException.h>

#include <charconv>

#include "http/detail/HeaderText.h"
#include "http/detail/MessageImpl.h"

namespace Wt::Http {

namespace {

void checkHeader(const std::string& name, const std::string& value) {
  if (!detail::isToken(name))
    throw WException("Http::Response: header name \"" + name + "\" is not an HTTP token");
  if (detail::hasControlCharacter(value))
    throw WException("Http::Response: the value of header " + name + " has a control character");
}

// A Content-Length header is taken as setContentLength(), so the length is sent once.
bool takeContentLength(Response& response, const std::string& name, const std::string& value) {
  if (!detail::equalsIgnoreCase(name, "Content-Length")) return false;
  std::uint64_t length = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size())
    throw WException("Http::Response: Content-Length \"" + value + "\" is not a length");
  response.setContentLength(length);
  return true;
}

}  // namespace

Response::Response() : impl_(std::make_unique<Impl>()) {}

Response::~Response() = default;

void Response::setStatus(int status) {
  if (status < 100 || status > 999)
    throw WException("Http::Response: " + std::to_string(status) + " is not a status code");
  impl_->status = status;
}

int Response::status() const { return impl_->status; }

void Response::setContentLength(std::uint64_t length) { impl_->contentLength = length; }

void Response::setMimeType(const std::string& mimeType) { insertHeader("Content-Type", mimeType); }

void Response::addHeader(const std::string& name, const std::string& value) {
  checkHeader(name, value);
  if (takeContentLength(*this, name, value)) return;
  impl_->headers.emplace_back(name, value);
}

void Response::insertHeader(const std::string& name, const std::string& value) {
  checkHeader(name, value);
  if (takeContentLength(*this, name, value)) return;
  HeaderList& headers = impl_->headers;
  bool placed = false;
  for (auto it = headers.begin(); it != headers.end();) {
    if (!detail::equalsIgnoreCase(it->first, name)) {
      ++it;
    } else if (!placed) {
      *it = {name, value};
      placed = true;
      ++it;
    } else {
      it = headers.erase(it);
    }
  }
  if (!placed) headers.emplace_back(name, value);
}

const Response::HeaderList& Response::headers() const { return impl_->headers; }

std::ostream& Response::out() { return impl_->body; }

}  // namespace Wt::Http
