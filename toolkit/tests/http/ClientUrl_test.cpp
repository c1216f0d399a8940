#include <Wt/Http/Client.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Wt::Http::Client;

namespace {

TEST(ClientUrl, Parses) {
  struct Row {
    const char* url;
    const char* protocol;
    const char* auth;
    const char* host;
    int port;
    const char* path;
  };
  const std::vector<Row> rows = {
      {"http://example.org", "http", "", "example.org", 80, "/"},
      {"https://example.org", "https", "", "example.org", 443, "/"},
      {"HTTPS://Example.org/A", "https", "", "Example.org", 443, "/A"},  // scheme without case
      {"http://example.org:8080/a/b?x=1&y=2", "http", "", "example.org", 8080, "/a/b?x=1&y=2"},
      {"http://example.org?q=1", "http", "", "example.org", 80, "/?q=1"},  // query, no path
      {"http://example.org/a#frag", "http", "", "example.org", 80, "/a"},  // fragment dropped
      {"http://user:pw@example.org/", "http", "user:pw", "example.org", 80, "/"},
      {"http://a@b@example.org/", "http", "a@b", "example.org", 80, "/"},  // last '@' ends auth
      {"http://127.0.0.1:1/", "http", "", "127.0.0.1", 1, "/"},
      {"http://[::1]:8443/x", "http", "", "::1", 8443, "/x"},
      {"https://[2001:db8::1]/", "https", "", "2001:db8::1", 443, "/"},
      {"http://example.org:65535", "http", "", "example.org", 65535, "/"},
  };
  for (const Row& r : rows) {
    Client::URL url;
    ASSERT_TRUE(Client::parseUrl(r.url, url)) << "url: " << r.url;
    EXPECT_EQ(url.protocol, r.protocol) << "url: " << r.url;
    EXPECT_EQ(url.auth, r.auth) << "url: " << r.url;
    EXPECT_EQ(url.host, r.host) << "url: " << r.url;
    EXPECT_EQ(url.port, r.port) << "url: " << r.url;
    EXPECT_EQ(url.path, r.path) << "url: " << r.url;
  }
}

TEST(ClientUrl, Refuses) {
  const char* rows[] = {
      "",
      "example.org",                  // no scheme
      "ftp://example.org/",           // not http(s)
      "file:///etc/passwd",           // not http(s), no host
      "http://",                      // no host
      "http:///path",                 // no host
      "http://example.org:/",         // empty port
      "http://example.org:0/",        // port out of range
      "http://example.org:65536/",    // port out of range
      "http://example.org:80a/",      // port not a number
      "http://example.org:-1/",       // port not a number
      "http://::1/",                  // IPv6 without brackets
      "http://[::1/",                 // unclosed bracket
      "http://[]/",                   // empty brackets
      "http://[::1]x/",               // junk after the bracket
      "http://[example.org]/",        // not an address in brackets
      "http://exa mple.org/",         // space
      "http://example.org/a b",       // space in the path
      "http://example.org/\r\nX: y",  // CR LF would reach the request line
      "http://example.org/\x7f",      // DEL
  };
  for (const char* url : rows) {
    Client::URL parsed;
    parsed.host = "unchanged";
    EXPECT_FALSE(Client::parseUrl(url, parsed)) << "url: " << url;
    EXPECT_EQ(parsed.host, "unchanged") << "a refused URL leaves the result alone: " << url;
  }
}

}  // namespace
