// Wt::WLink: where an anchor, image or form points: a URL, a resource or an internal path.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WString.h>

#include <memory>
#include <string>

namespace Wt {

class WResource;

/// The kind of target a WLink has.
enum class LinkType {
  Url,          ///< a URL, used as it is
  Resource,     ///< a WResource, whose URL the toolkit generates
  InternalPath  ///< an internal path of the application
};

/// A link target: a URL, a resource or an internal path; a value type.
class WLink {
 public:
  /// The kind of target (the same enumeration as LinkType).
  using Type = LinkType;

  /// Creates a null link: an empty URL.
  WLink();

  /// Creates a link to a URL.
  WLink(const std::string& url);

  /// Creates a link to a URL (nullptr gives a null link).
  WLink(const char* url);

  /// Creates a link to a resource, which the link keeps alive.
  WLink(const std::shared_ptr<WResource>& resource);

  /// Creates a link of the given type: a URL or an internal path (Resource gives a null link).
  WLink(LinkType type, const std::string& value);

  /// Returns the kind of target.
  Type type() const;

  /// Whether this is a URL link with an empty URL.
  bool isNull() const;

  /// Makes this a link to a URL.
  void setUrl(const std::string& url);

  /// Returns the URL: the URL itself, the resource's generated URL, or the internal path.
  std::string url() const;

  /// Makes this a link to a resource (null gives a null link).
  void setResource(const std::shared_ptr<WResource>& resource);

  /// Returns the resource, or null when this is not a resource link.
  std::shared_ptr<WResource> resource() const;

  /// Makes this a link to an internal path, kept normalised: one leading '/', no "." or
  /// ".." segments ("//host/x" becomes "/host/x", "javascript:x" becomes "/javascript:x").
  void setInternalPath(const WString& path);

  /// Returns the internal path, or empty when this is not an internal path link.
  WString internalPath() const;

  /// Sets where the link opens (LinkTarget::Self by default).
  void setTarget(LinkTarget target);

  /// Returns where the link opens.
  LinkTarget target() const;

  /// Whether both have the same type, value and target (resources compare by identity).
  bool operator==(const WLink& other) const;

  /// Whether the links differ.
  bool operator!=(const WLink& other) const;

 private:
  Type type_ = Type::Url;
  std::string value_;  // the URL or the internal path
  std::shared_ptr<WResource> resource_;
  LinkTarget target_ = LinkTarget::Self;
};

}  // namespace Wt
