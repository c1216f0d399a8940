/*
 * Checks Response header rules and what a served resource finally sends. addHeader appends and
 * insertHeader replaces every header of the same name in any case. Names must be tokens and values
 * free of controls other than tab; violations throw WException and leave no header. serve runs a
 * FunctionResource handler and reports status, headers, body and error. The later tests cover
 * Content-Length handling, HEAD, bodiless statuses, exceptions and the Content-Disposition header.
 */
#include <Wt/Http/Response.h>
#include <Wt/WException.h>
#include <Wt/WResource.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HttpTestSupport.h"

using Wt::ContentDisposition;
using Wt::Http::Request;
using Wt::Http::Response;
using Wt::Http::detail::RequestData;
using HeaderList = Wt::Http::Response::HeaderList;
using httptest::FunctionResource;
using httptest::header;
using httptest::serve;

namespace {

TEST(HttpResponse, AddHeaderKeepsDuplicates) {
  Response response;
  response.addHeader("Set-Cookie", "a=1");
  response.addHeader("Set-Cookie", "b=2");
  EXPECT_EQ(response.headers(), (HeaderList{{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}));
  // A fresh response starts at status 200.
  EXPECT_EQ(response.status(), 200);
}

TEST(HttpResponse, InsertHeaderReplacesAnyCase) {
  Response response;
  response.addHeader("X-Thing", "a");
  response.addHeader("Vary", "Accept");
  response.addHeader("x-thing", "b");
  // The first "X-Thing" slot takes the new spelling and value, and the later "x-thing" is removed,
  // so "Vary" keeps its place.
  response.insertHeader("X-THING", "c");
  EXPECT_EQ(response.headers(), (HeaderList{{"X-THING", "c"}, {"Vary", "Accept"}}))
      << "replaced where the first one was, the others removed";
  response.insertHeader("Cache-Control", "no-store");
  EXPECT_EQ(response.headers().back(),
            (std::pair<std::string, std::string>{"Cache-Control", "no-store"}))
      << "an absent name is appended";
  // setMimeType writes through the same replacing path, so two calls leave one Content-Type
  // header, and insertHeader in lowercase then replaces it.
  response.setMimeType("text/html");
  response.setMimeType("text/csv");
  response.insertHeader("content-type", "image/png");
  HeaderList types;
  for (const auto& h : response.headers())
    if (h.first == "content-type" || h.first == "Content-Type") types.push_back(h);
  EXPECT_EQ(types, (HeaderList{{"content-type", "image/png"}}))
      << "setMimeType sets the one Content-Type header";
}

TEST(HttpResponse, RejectsHeaderInjection) {
  struct Row {
    const char* row;
    std::string name;
    std::string value;
  };
  const std::vector<Row> rows = {
      {"CRLF in value", "X-A", "ok\r\nSet-Cookie: evil=1"},
      {"LF in value", "X-A", "ok\nX-B: 1"},
      {"CR in value", "X-A", "ok\rX"},
      {"NUL in value", "X-A", std::string("a\0b", 3)},
      {"other control in value", "X-A", "a\x01"},
      {"DEL in value", "X-A", "a\x7F"},
      {"CRLF in name", "X-A\r\nX-B", "1"},
      {"NUL in name", std::string("X\0A", 3), "1"},
      {"empty name", "", "1"},
      {"space in name", "X A", "1"},
      {"colon in name", "X-A:", "1"},
      {"non-ASCII name", "X-\xC3\xA9", "1"},
  };
  // Each row is tried with both header methods on a fresh response, and the list must stay empty
  // after the throws.
  for (const Row& r : rows) {
    Response response;
    EXPECT_THROW(response.addHeader(r.name, r.value), Wt::WException)
        << "row: " << r.row << " (add)";
    EXPECT_THROW(response.insertHeader(r.name, r.value), Wt::WException)
        << "row: " << r.row << " (insert)";
    EXPECT_TRUE(response.headers().empty()) << "row: " << r.row;
  }
  Response response;
  EXPECT_THROW(response.setMimeType("text/html\r\nX-Evil: 1"), Wt::WException);
  // Status codes must have three digits, so 99 and 1000 are both refused.
  EXPECT_THROW(response.setStatus(99), Wt::WException);
  EXPECT_THROW(response.setStatus(1000), Wt::WException);
  // A Content-Length value must be a non-empty run of digits; "12x" and "" both throw.
  EXPECT_THROW(response.addHeader("Content-Length", "12x"), Wt::WException);
  EXPECT_THROW(response.addHeader("Content-Length", ""), Wt::WException);

  // What is allowed: tabs, bytes above ASCII, an empty value, all the token characters.
  response.addHeader("X-Tab", "a\tb");
  response.addHeader("X-Bytes", "caf\xC3\xA9");
  response.addHeader("X-Empty", "");
  // The name uses every non-alphanumeric token character plus digits and letters from each end of
  // the ranges, so all of them must be accepted.
  response.addHeader("!#$%&'*+-.^_`|~09azAZ", "1");
  EXPECT_EQ(response.headers().size(), 4u);
}

// Content-Length is added after the handler's headers, spelled "Content-Length" even when set in
// lowercase, and sent once. HEAD gets the GET headers with no body. 204 and 304 get neither body
// nor length. An exception before any output becomes an empty 500 and drops the handler's headers.
// An exception after output keeps the status and the partial body.
TEST(HttpResponse, Finishing) {
  struct Row {
    const char* row;
    const char* method;
    FunctionResource::Handler handler;
    int status;
    HeaderList headers;
    std::string body;
  };
  const std::vector<Row> rows = {
      {"length computed, last",
       "GET",
       [](const Request&, Response& r) {
         r.setMimeType("text/plain");
         r.out() << "hello";
       },
       200,
       {{"Content-Type", "text/plain"}, {"Content-Length", "5"}},
       "hello"},
      {"bytes verbatim",
       "GET",
       [](const Request&, Response& r) { r.out().write("a\0\r\n", 4); },
       200,
       {{"Content-Length", "4"}},
       std::string("a\0\r\n", 4)},
      {"length set",
       "GET",
       [](const Request&, Response& r) {
         r.setContentLength(3);
         r.out() << "abc";
       },
       200,
       {{"Content-Length", "3"}},
       "abc"},
      {"length as a header is sent once",
       "GET",
       [](const Request&, Response& r) {
         r.addHeader("content-length", "2");
         r.out() << "ab";
       },
       200,
       {{"Content-Length", "2"}},
       "ab"},
      {"empty body", "GET", [](const Request&, Response&) {}, 200, {{"Content-Length", "0"}}, ""},
      {"HEAD: the head of a GET, no body",
       "HEAD",
       [](const Request&, Response& r) { r.out() << "hello"; },
       200,
       {{"Content-Length", "5"}},
       ""},
      {"status kept",
       "GET",
       [](const Request&, Response& r) {
         r.setStatus(404);
         r.out() << "no";
       },
       404,
       {{"Content-Length", "2"}},
       "no"},
      {"204: neither body nor length",
       "GET",
       [](const Request&, Response& r) {
         r.setStatus(204);
         r.out() << "x";
       },
       204,
       {},
       ""},
      {"304: neither body nor length",
       "GET",
       [](const Request&, Response& r) { r.setStatus(304); },
       304,
       {},
       ""},
      {"throws before writing: empty 500, headers dropped",
       "GET",
       [](const Request&, Response& r) {
         r.setStatus(201);
         r.addHeader("X-A", "1");
         throw std::runtime_error("broken");
       },
       500,
       {{"Content-Length", "0"}},
       ""},
      {"throws after writing: what was written stays",
       "GET",
       [](const Request&, Response& r) {
         r.out() << "part";
         throw std::runtime_error("broken");
       },
       200,
       {{"Content-Length", "4"}},
       "part"},
      {"throws a non-exception",
       "GET",
       [](const Request&, Response&) { throw 42; },
       500,
       {{"Content-Length", "0"}},
       ""},
  };
  for (const Row& r : rows) {
    // Each row gets its own resource, so a disposition or header from one row cannot carry over to
    // the next.
    FunctionResource resource(r.handler);
    RequestData data;
    data.method = r.method;
    const auto response = serve(resource, data);
    EXPECT_EQ(response.status, r.status) << "row: " << r.row;
    EXPECT_EQ(response.headers, r.headers) << "row: " << r.row;
    EXPECT_EQ(response.body, r.body) << "row: " << r.row;
  }
}

// A std::exception's message becomes the reported error, a thrown non-exception still yields some
// non-empty text, and a normal run reports "".
TEST(HttpResponse, FailureIsReported) {
  FunctionResource fails([](const Request&, Response&) { throw std::runtime_error("broken"); });
  EXPECT_EQ(serve(fails).error, "broken");
  FunctionResource odd([](const Request&, Response&) { throw 42; });
  EXPECT_FALSE(serve(odd).error.empty());
  FunctionResource fine([](const Request&, Response& r) { r.out() << "x"; });
  EXPECT_EQ(serve(fine).error, "");
}

// The filename is quoted, with '"' and '\' escaped by a backslash. Each non-ASCII character,
// whether two or four bytes long, becomes one '_' in the quoted fallback, and filename* is added
// with the UTF-8 bytes, space and quote percent-encoded. CR and LF become '_' each, so
// "a\r\nX-Evil: 1" becomes "a__X-Evil: 1".
TEST(HttpResponse, ContentDisposition) {
  struct Row {
    const char* row;
    ContentDisposition disposition;
    std::string name;
    std::optional<std::string> header;
  };
  const std::vector<Row> rows = {
      {"none", ContentDisposition::None, "", std::nullopt},
      {"none ignores a name", ContentDisposition::None, "a.txt", std::nullopt},
      {"attachment", ContentDisposition::Attachment, "", "attachment"},
      {"attachment with a name", ContentDisposition::Attachment, "report.pdf",
       "attachment; filename=\"report.pdf\""},
      {"inline", ContentDisposition::Inline, "", "inline"},
      {"inline with a name", ContentDisposition::Inline, "a b.png", "inline; filename=\"a b.png\""},
      {"quote and backslash escaped", ContentDisposition::Attachment, "say \"hi\"\\.txt",
       "attachment; filename=\"say \\\"hi\\\"\\\\.txt\""},
      {"non-ASCII: fallback and filename*", ContentDisposition::Attachment,
       "r\xC3\xA9sum\xC3\xA9 1.pdf",
       "attachment; filename=\"r_sum_ 1.pdf\"; filename*=UTF-8''r%C3%A9sum%C3%A9%201.pdf"},
      {"four-byte character is one '_'", ContentDisposition::Inline, "\xF0\x9F\x98\x80.txt",
       "inline; filename=\"_.txt\"; filename*=UTF-8''%F0%9F%98%80.txt"},
      {"non-ASCII with quote", ContentDisposition::Attachment, "\xC3\xA9\"",
       "attachment; filename=\"_\\\"\"; filename*=UTF-8''%C3%A9%22"},
      {"CR LF cannot end the header", ContentDisposition::Attachment, "a\r\nX-Evil: 1",
       "attachment; filename=\"a__X-Evil: 1\""},
  };
  for (const Row& r : rows) {
    FunctionResource resource([](const Request&, Response& response) { response.out() << "x"; });
    // suggestFileName takes the disposition from the row, so None must suppress the header even
    // when a name is given.
    resource.suggestFileName(r.name, r.disposition);
    EXPECT_EQ(resource.dispositionType(), r.disposition) << "row: " << r.row;
    const auto response = serve(resource);
    EXPECT_EQ(header(response, "Content-Disposition"), r.header) << "row: " << r.row;
  }
}

// suggestFileName defaults to Attachment, and setDispositionType changes only the type while the
// suggested name stays.
TEST(HttpResponse, ContentDispositionChanges) {
  FunctionResource resource([](const Request&, Response& response) { response.out() << "x"; });
  EXPECT_EQ(resource.dispositionType(), ContentDisposition::None);
  EXPECT_EQ(header(serve(resource), "Content-Disposition"), std::nullopt) << "none by default";
  resource.suggestFileName("a.txt");
  EXPECT_EQ(resource.dispositionType(), ContentDisposition::Attachment)
      << "the default of suggestFileName";
  resource.setDispositionType(ContentDisposition::Inline);
  EXPECT_EQ(header(serve(resource), "Content-Disposition"), "inline; filename=\"a.txt\"")
      << "the type changes, the name stays";
  EXPECT_EQ(resource.suggestedFileName(), "a.txt");

  FunctionResource replaces([](const Request&, Response& response) {
    // The handler's insertHeader replaces the header the resource would add, so exactly one
    // Content-Disposition is sent, ahead of the computed Content-Length.
    response.insertHeader("Content-Disposition", "inline");
  });
  replaces.suggestFileName("a.txt");
  const auto response = serve(replaces);
  EXPECT_EQ(response.headers,
            (HeaderList{{"Content-Disposition", "inline"}, {"Content-Length", "0"}}))
      << "a handler may replace the resource's header";
}

}  // namespace
