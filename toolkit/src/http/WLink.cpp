#include <Wt/WLink.h>
#include <Wt/WResource.h>

#include "core/detail/internal_path.h"

namespace Wt {

WLink::WLink() = default;

WLink::WLink(const std::string& url) : value_(url) {}

WLink::WLink(const char* url) : value_(url ? url : "") {}

WLink::WLink(const std::shared_ptr<WResource>& resource) { setResource(resource); }

WLink::WLink(LinkType type, const std::string& value) {
  switch (type) {
    case LinkType::Url:
      setUrl(value);
      break;
    case LinkType::InternalPath:
      setInternalPath(WString::fromUTF8(value));
      break;
    case LinkType::Resource:
      break;
  }
}

WLink::Type WLink::type() const { return type_; }

bool WLink::isNull() const { return type_ == Type::Url && value_.empty(); }

void WLink::setUrl(const std::string& url) {
  type_ = Type::Url;
  value_ = url;
  resource_.reset();
}

std::string WLink::url() const {
  switch (type_) {
    case Type::Resource:
      return resource_->generateUrl();
    case Type::Url:
    case Type::InternalPath:
      break;
  }
  return value_;
}

void WLink::setResource(const std::shared_ptr<WResource>& resource) {
  if (!resource) {
    setUrl(std::string());
    return;
  }
  type_ = Type::Resource;
  value_.clear();
  resource_ = resource;
}

std::shared_ptr<WResource> WLink::resource() const { return resource_; }

void WLink::setInternalPath(const WString& path) {
  type_ = Type::InternalPath;
  value_ = detail::normaliseInternalPath(path.toUTF8());
  resource_.reset();
}

WString WLink::internalPath() const {
  return type_ == Type::InternalPath ? WString::fromUTF8(value_) : WString();
}

void WLink::setTarget(LinkTarget target) { target_ = target; }

LinkTarget WLink::target() const { return target_; }

bool WLink::operator==(const WLink& other) const {
  return type_ == other.type_ && value_ == other.value_ && resource_ == other.resource_ &&
         target_ == other.target_;
}

bool WLink::operator!=(const WLink& other) const { return !(*this == other); }

}  // namespace Wt
