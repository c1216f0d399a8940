// WApplication and WEnvironment with no server, and the text the web layer writes for the
// page: JSON strings, operations, internal path URLs.
#include <Wt/WAnchor.h>
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WLink.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "dom/DomElement.h"
#include "web/Answer.h"
#include "web/ApplicationState.h"
#include "web/Environment.h"
#include "web/Json.h"

using namespace Wt;

namespace {

TEST(WebApplication, WithoutServerIsTheInstanceWhileItLives) {
  const auto env = web::makeTestEnvironment();
  {
    WApplication app(*env);
    EXPECT_EQ(&app, WApplication::instance());
    ASSERT_NE(nullptr, app.root());
    EXPECT_EQ("", app.sessionId());
    EXPECT_EQ("/", app.internalPath());

    // Another thread takes the application's lock and is the one that sees it as current.
    auto other = std::async(std::launch::async, [&app] {
      const bool before = WApplication::instance() == nullptr;
      WApplication::UpdateLock lock(&app);
      return before && lock && WApplication::instance() == &app;
    });
    EXPECT_TRUE(other.get());
    EXPECT_EQ(&app, WApplication::instance());
  }
  EXPECT_EQ(nullptr, WApplication::instance());
}

TEST(WebApplication, RequireAndStyleSheetsCountOnce) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  EXPECT_TRUE(app.require("a.js"));
  EXPECT_FALSE(app.require("a.js"));
  EXPECT_TRUE(app.require("b.js", "B"));
  EXPECT_FALSE(app.require("c.js", "B"));  // the symbol is there already
  EXPECT_TRUE(app.require("c.js"));

  app.useStyleSheet(WLink("s.css"));
  app.useStyleSheet(WLink("s.css"));
  app.useStyleSheet(WLink("s.css"), "print");
  EXPECT_EQ(2u, web::ApplicationAccess::state(app).styleSheets.size());
  EXPECT_EQ(3u, web::ApplicationAccess::state(app).scripts.size());
}

TEST(WebApplication, InternalPathEmitsOnlyWhenAskedAndChanged) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  std::vector<std::string> emitted;
  app.internalPathChanged().connect([&emitted](const std::string& p) { emitted.push_back(p); });
  app.setInternalPath("foo");
  EXPECT_EQ("/foo", app.internalPath());
  app.setInternalPath("/bar", true);
  app.setInternalPath("/bar", true);  // no change, no emission
  EXPECT_EQ(std::vector<std::string>{"/bar"}, emitted);
  EXPECT_TRUE(web::ApplicationAccess::state(app).internalPathChanged);
}

TEST(WebApplication, ResumeRenderingNeverGoesBelowZero) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  app.resumeRendering();
  app.deferRendering();
  app.deferRendering();
  app.resumeRendering();
  EXPECT_EQ(1, web::ApplicationAccess::state(app).deferred.load());
  app.resumeRendering();
  app.resumeRendering();
  EXPECT_EQ(0, web::ApplicationAccess::state(app).deferred.load());
}

TEST(WebEnvironment, ComesFromTheRequestAsValidUtf8) {
  Http::detail::RequestData request;
  request.pathInfo = "/a%20b/%FF";
  request.queryString = "x=1&x=2&y=%C3%A9&bad=%FF";
  request.urlScheme = "https";
  request.headers = {{"User-Agent", "agent\xC0"},
                     {"Host", "example.org:8443"},
                     {"cookie", "c=1; d=two"},
                     {"X-Thing", "v"}};
  const auto env = web::EnvironmentAccess::fromRequest(request, "/app", "korvel/1");
  EXPECT_EQ("/a b/\xEF\xBF\xBD", env->internalPath());
  EXPECT_EQ("agent\xEF\xBF\xBD", env->userAgent());
  EXPECT_EQ("example.org:8443", env->hostName());
  EXPECT_EQ("https", env->urlScheme());
  EXPECT_EQ("/app", env->deploymentPath());
  EXPECT_EQ("korvel/1", env->serverSignature());
  ASSERT_NE(nullptr, env->getParameter("x"));
  EXPECT_EQ("1", *env->getParameter("x"));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), env->getParameterValues("x"));
  EXPECT_EQ("\xC3\xA9", *env->getParameter("y"));
  EXPECT_EQ("\xEF\xBF\xBD", *env->getParameter("bad"));
  EXPECT_EQ(nullptr, env->getParameter("z"));
  EXPECT_TRUE(env->getParameterValues("z").empty());
  ASSERT_NE(nullptr, env->getCookie("d"));
  EXPECT_EQ("two", *env->getCookie("d"));
  EXPECT_TRUE(env->supportsCookies());  // a cookie came back
  EXPECT_EQ("v", env->headerValue("x-thing"));
  EXPECT_EQ("", env->headerValue("X-None"));
  EXPECT_TRUE(env->ajax());

  const auto bare = web::makeTestEnvironment();
  EXPECT_EQ("/", bare->internalPath());
  EXPECT_EQ("localhost", bare->hostName());
  EXPECT_EQ("127.0.0.1", bare->clientAddress());
  EXPECT_FALSE(bare->supportsCookies());
}

TEST(WebText, JsonStringsAreSafeInScriptsAndRepaired) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"a\nb\r\tc\x01", "\"a\\nb\\r\\tc\\u0001\""},
      {"</script><!--&", "\"\\u003c/script\\u003e\\u003c!--\\u0026\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    web::appendJsonString(out, c.in);
    EXPECT_EQ(c.out, out) << "input: " << c.in;
  }
}

TEST(WebText, OperationsCarryWhatEachKindNeeds) {
  using K = dom::DomChange::Kind;
  const std::vector<dom::DomChange> changes = {
      {K::SetText, "a", "", "x<y", -1},       {K::SetAttribute, "a", "value", "v", -1},
      {K::RemoveClass, "a", "c", "", -1},     {K::Insert, "p", "", "<b id=\"n\"></b>", 2},
      {K::Remove, "n", "", "", -1},           {K::AddListener, "a", "click", "12", -1},
      {K::Hide, "a", "", "256 ease 300", -1}, {K::RunJavaScript, "a", "", "f();", -1},
  };
  std::string out;
  web::appendOperations(out, changes);
  EXPECT_EQ(
      "[[\"text\",\"a\",\"x\\u003cy\"],[\"attr\",\"a\",\"value\",\"v\"],[\"rmclass\",\"a\",\"c\"],"
      "[\"insert\",\"p\",2,\"\\u003cb id=\\\"n\\\"\\u003e\\u003c/b\\u003e\"],[\"remove\",\"n\"],"
      "[\"listen\",\"a\",\"click\",\"12\"],[\"hide\",\"a\",\"256 ease "
      "300\"],[\"js\",\"a\",\"f();\"]]",
      out);
}

// An anchor whose element the test can build.
struct OpenAnchor : WAnchor {
  using WAnchor::createDomElement;
  using WAnchor::WAnchor;
};

// An internal path link rendered href="/about" under entry /app (a 404 in a new tab), and
// "//evil.example/x" or "javascript:..." became a link off the application: the href must be
// the URL of that path under the entry point, and always a path of the application.
TEST(WebApplication, InternalPathLinksAreUrlsUnderTheEntryPoint) {
  const struct {
    const char* row;
    const char* path;
    const char* ipath;   // data-wt-ipath: the path as the application keeps it
    const char* atRoot;  // href under entry "/"
    const char* atApp;   // href under entry "/app"
  } cases[] = {
      {"plain", "/about", "/about", "/about", "/app/about"},
      {"the entry itself", "/", "/", "/", "/app"},
      {"no leading slash", "about", "/about", "/about", "/app/about"},
      {"empty", "", "/", "/", "/app"},
      {"network-path reference", "//evil.example/x", "/evil.example/x", "/evil.example/x",
       "/app/evil.example/x"},
      {"many slashes", "////evil.example", "/evil.example", "/evil.example", "/app/evil.example"},
      {"script scheme", "javascript:alert(1)", "/javascript:alert(1)", "/javascript:alert(1)",
       "/app/javascript:alert(1)"},
      {"backslash, read as a slash", "/\\evil.example", "/\\evil.example", "/%5Cevil.example",
       "/app/%5Cevil.example"},
      {"tab and newline, skipped by a URL parser", "/\t/evil\n.example", "/\t/evil\n.example",
       "/%09/evil%0A.example", "/app/%09/evil%0A.example"},
      {"out of the entry point", "/../../etc", "/etc", "/etc", "/app/etc"},
      {"dot segments", "/a/./b/../c", "/a/c", "/a/c", "/app/a/c"},
      {"a dot segment before slashes", "/.//evil.example", "/evil.example", "/evil.example",
       "/app/evil.example"},
      {"a dot segment at the end", "/a/b/..", "/a/", "/a/", "/app/a/"},
      {"dots that are no segment", "/a..b/.c", "/a..b/.c", "/a..b/.c", "/app/a..b/.c"},
      {"query and fragment characters", "/a?b=1#c", "/a?b=1#c", "/a%3Fb=1%23c", "/app/a%3Fb=1%23c"},
      {"percent, space, quotes", "/100% \"x\"", "/100% \"x\"", "/100%25%20%22x%22",
       "/app/100%25%20%22x%22"},
      {"encoded dots stay text", "/%2e%2e/x", "/%2e%2e/x", "/%252e%252e/x", "/app/%252e%252e/x"},
      {"kept punctuation", "/a-b_c.d~e!$&'()*+,;=:@", "/a-b_c.d~e!$&'()*+,;=:@",
       "/a-b_c.d~e!$&'()*+,;=:@", "/app/a-b_c.d~e!$&'()*+,;=:@"},
      {"UTF-8",
       "/gr\xC3\xBC\xC3\x9F"
       "e",
       "/gr\xC3\xBC\xC3\x9F"
       "e",
       "/gr%C3%BC%C3%9Fe", "/app/gr%C3%BC%C3%9Fe"},
  };
  for (const auto& c : cases) {
    const WLink link(LinkType::InternalPath, c.path);
    EXPECT_EQ(c.ipath, link.internalPath().toUTF8()) << "row: " << c.row;
    EXPECT_EQ(c.ipath, link.url()) << "row: " << c.row << ": outside an application";
    for (const char* entry : {"/", "/app"}) {
      const auto env = web::makeTestEnvironment(Http::detail::RequestData(), entry);
      WApplication app(*env);
      OpenAnchor* anchor = app.root()->addNew<OpenAnchor>(link, "x");
      dom::DomElement element;
      anchor->createDomElement(element);
      const std::string* href = element.attribute("href");
      ASSERT_NE(nullptr, href) << "row: " << c.row;
      EXPECT_EQ(std::string_view(entry) == "/" ? c.atRoot : c.atApp, *href)
          << "row: " << c.row << ", entry " << entry;
      EXPECT_EQ(*href, web::internalPathUrl(entry, c.path)) << "row: " << c.row;
      const std::string* ipath = element.attribute("data-wt-ipath");
      ASSERT_NE(nullptr, ipath) << "row: " << c.row;
      EXPECT_EQ(c.ipath, *ipath) << "row: " << c.row;
      app.setInternalPath(c.path);
      EXPECT_EQ(c.ipath, app.internalPath()) << "row: " << c.row;
    }
  }
}

TEST(WebText, InternalPathUrls) {
  const struct {
    const char* entry;
    const char* path;
    const char* url;
  } cases[] = {
      {"/", "/", "/"},       {"/", "", "/"},           {"/", "/a/b", "/a/b"},
      {"/app", "/", "/app"}, {"/app", "/a", "/app/a"}, {"/app", "a", "/app/a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.url, web::internalPathUrl(c.entry, c.path)) << c.entry << " " << c.path;
}

}  // namespace
