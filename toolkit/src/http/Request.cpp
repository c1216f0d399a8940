#include <Wt/Http/Request.h>

#include <climits>
#include <cstring>

#include "core/detail/log.h"
#include "http/detail/HeaderText.h"
#include "http/detail/MessageImpl.h"
#include "http/detail/Spool.h"

namespace Wt::Http {

ByteRange::ByteRange() : first_(0), last_(0) {}

ByteRange::ByteRange(std::uint64_t first, std::uint64_t last) : first_(first), last_(last) {}

ByteRangeSpecifier::ByteRangeSpecifier() = default;

Request::Request() : impl_(std::make_unique<Impl>()) {}

Request::Request(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Request::~Request() = default;

Request::Request(Request&& other) noexcept = default;

Request& Request::operator=(Request&& other) noexcept = default;

std::string Request::method() const { return impl_->data.method; }

std::string Request::path() const { return impl_->data.path; }

std::string Request::pathInfo() const { return impl_->data.pathInfo; }

std::string Request::queryString() const { return impl_->data.queryString; }

std::string Request::urlScheme() const { return impl_->data.urlScheme; }

std::string Request::contentType() const { return headerValue("Content-Type"); }

int Request::contentLength() const {
  return impl_->bodySize > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                             : static_cast<int>(impl_->bodySize);
}

std::string Request::userAgent() const { return headerValue("User-Agent"); }

std::string Request::clientAddress() const { return impl_->data.clientAddress; }

std::string Request::hostName() const { return headerValue("Host"); }

std::string Request::serverName() const { return impl_->data.serverName; }

std::string Request::serverPort() const { return impl_->data.serverPort; }

const std::string* Request::getParameter(const std::string& name) const {
  auto it = impl_->parameters.find(name);
  return it == impl_->parameters.end() || it->second.empty() ? nullptr : &it->second.front();
}

const ParameterValues& Request::getParameterValues(const std::string& name) const {
  static const ParameterValues none;
  auto it = impl_->parameters.find(name);
  return it == impl_->parameters.end() ? none : it->second;
}

const ParameterMap& Request::getParameterMap() const { return impl_->parameters; }

std::string Request::headerValue(const std::string& field) const {
  const std::string* value = detail::findHeader(impl_->data, field);
  return value ? *value : std::string();
}

const Request::HeaderList& Request::headers() const { return impl_->data.headers; }

const std::string* Request::getCookieValue(const std::string& name) const {
  auto it = impl_->cookies.find(name);
  return it == impl_->cookies.end() ? nullptr : &it->second;
}

const Request::CookieMap& Request::cookies() const { return impl_->cookies; }

std::istream& Request::in() const { return impl_->body; }

const UploadedFileMap& Request::uploadedFiles() const {
  if (!impl_->spooled) {
    UploadedFileMap files;
    for (const detail::UploadedFileData& file : impl_->files) {
      std::string error;
      const std::string directory = detail::spoolDirectory();
      auto spool = detail::SpoolFile::create(directory, error);
      if (!spool) {
        Wt::detail::logError("cannot spool an uploaded file in " + directory + ": " + error);
        continue;
      }
      if (!spool->write(file.data.data(), file.data.size())) {
        Wt::detail::logError("cannot spool an uploaded file to " + spool->path() + ": " +
                             std::strerror(spool->error()));
        continue;
      }
      files.emplace(file.name, detail::UploadedFileAccess::adopt(
                                   spool->release(), file.clientFileName, file.contentType));
    }
    impl_->spooled = std::move(files);
  }
  return *impl_->spooled;
}

const UploadedFile* Request::getUploadedFile(const std::string& name) const {
  const UploadedFileMap& files = uploadedFiles();
  const auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

ByteRangeSpecifier Request::getRanges(std::int64_t fileSize) const {
  const std::string& method = impl_->data.method;
  if (method != "GET" && method != "HEAD") return ByteRangeSpecifier();
  const std::string header = headerValue("Range");
  if (header.empty()) return ByteRangeSpecifier();
  return detail::parseByteRanges(header, fileSize < 0 ? 0 : static_cast<std::uint64_t>(fileSize));
}

}  // namespace Wt::Http
