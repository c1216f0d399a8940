/*
 * Checks what a WLink reports when built or changed in each way: its kind (a URL, an internal path
 * or a resource), whether it is null, its URL and internal path, its resource, and how two links
 * compare. The link also shares ownership of its resource until it is pointed elsewhere.
 */
#include <Wt/WLink.h>
#include <Wt/WMemoryResource.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Wt::LinkType;
using Wt::WLink;

namespace {

// Each row fixes what one way of building a link reports. A null C string and a null resource both
// come out as a null Url link, the same as the default one. The resource row's expected URL is
// taken from generateUrl() when the rows are built.
TEST(WLink, Kinds) {
  auto resource = std::make_shared<Wt::WMemoryResource>();
  WLink internal;
  internal.setInternalPath("/slide/3");
  struct Row {
    const char* row;
    WLink link;
    LinkType type;
    bool null;
    std::string url;
    std::string internalPath;
  };
  const std::vector<Row> rows = {
      {"default", WLink(), LinkType::Url, true, "", ""},
      {"null C string", WLink(static_cast<const char*>(nullptr)), LinkType::Url, true, "", ""},
      {"url", WLink("https://example.org/a?b=1"), LinkType::Url, false, "https://example.org/a?b=1",
       ""},
      {"url from std::string", WLink(std::string("/docs")), LinkType::Url, false, "/docs", ""},
      {"internal path", internal, LinkType::InternalPath, false, "/slide/3", "/slide/3"},
      {"internal path by type", WLink(LinkType::InternalPath, "/a"), LinkType::InternalPath, false,
       "/a", "/a"},
      {"resource", WLink(resource), LinkType::Resource, false, resource->generateUrl(), ""},
      {"null resource", WLink(std::shared_ptr<Wt::WResource>()), LinkType::Url, true, "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.link.type(), r.type) << "row: " << r.row;
    EXPECT_EQ(r.link.isNull(), r.null) << "row: " << r.row;
    EXPECT_EQ(r.link.url(), r.url) << "row: " << r.row;
    EXPECT_EQ(r.link.internalPath(), r.internalPath) << "row: " << r.row;
    // resource() is non-null for the Resource kind and for no other, so a setter that leaves the
    // Resource kind must drop the pointer.
    EXPECT_EQ(r.link.resource() != nullptr, r.type == LinkType::Resource) << "row: " << r.row;
  }
}

TEST(WLink, ResourceUrlFollowsChanges) {
  auto resource = std::make_shared<Wt::WMemoryResource>();
  const WLink link(resource);
  const std::string before = link.url();
  // setChanged() raises the resource's version (ver=0 becomes ver=1), so url() has to ask the
  // resource each time rather than keep the text it had when the link was built.
  resource->setChanged();
  EXPECT_NE(link.url(), before);
  EXPECT_EQ(link.url(), resource->url());
}

TEST(WLink, SettersSwitchKind) {
  WLink link(std::make_shared<Wt::WMemoryResource>());
  link.setUrl("/x");
  EXPECT_EQ(link.type(), LinkType::Url);
  EXPECT_EQ(link.resource(), nullptr) << "the resource is let go";
  link.setInternalPath("/p");
  EXPECT_EQ(link.type(), LinkType::InternalPath);
  EXPECT_EQ(link.url(), "/p");
  link.setResource(nullptr);
  EXPECT_TRUE(link.isNull());
}

TEST(WLink, Equality) {
  auto a = std::make_shared<Wt::WMemoryResource>();
  auto b = std::make_shared<Wt::WMemoryResource>();
  WLink path;
  path.setInternalPath("/x");
  WLink newWindow("/x");
  newWindow.setTarget(Wt::LinkTarget::NewWindow);
  struct Row {
    const char* row;
    WLink left;
    WLink right;
    bool equal;
  };
  // Equality weighs the kind and the target as well as the text. Resources are matched by pointer,
  // so two empty memory resources differ. WLink() equals WLink(""): a null link is an empty URL.
  const std::vector<Row> rows = {
      {"same url", WLink("/x"), WLink("/x"), true},
      {"other url", WLink("/x"), WLink("/y"), false},
      {"url and internal path with the same text", WLink("/x"), path, false},
      {"same resource", WLink(a), WLink(a), true},
      {"equal-looking resources", WLink(a), WLink(b), false},
      {"other target", WLink("/x"), newWindow, false},
      {"null links", WLink(), WLink(""), true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.left == r.right, r.equal) << "row: " << r.row;
    EXPECT_EQ(r.left != r.right, !r.equal) << "row: " << r.row;
  }
}

TEST(WLink, KeepsTheResourceAlive) {
  std::weak_ptr<Wt::WMemoryResource> weak;
  WLink copy;
  {
    auto resource = std::make_shared<Wt::WMemoryResource>();
    weak = resource;
    const WLink link(resource);
    // The copy now shares the resource. When the scope ends, the copy is its only owner, and
    // setUrl() below lets it go.
    copy = link;
  }
  EXPECT_FALSE(weak.expired()) << "the link holds the resource";
  EXPECT_FALSE(copy.url().empty());
  copy.setUrl("/elsewhere");
  EXPECT_TRUE(weak.expired());
}

}  // namespace
