// WApplication and WEnvironment with no server, and the text the web layer writes for the
// page: JSON strings, operations, internal path URLs.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WLink.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../src/web/Answer.h"
#include "../src/web/ApplicationState.h"
#include "../src/web/Environment.h"
#include "../src/web/Json.h"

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
