/*
 * Checks how makeRequest turns a RequestData (method, headers, query, body and connection fields)
 * into a Request. It covers query and form parsing into the parameter map, multipart file parts
 * kept apart from fields, form limits and the status they leave, cookies, header lookup, the body
 * stream and Range header parsing. Most tests are tables of rows run in one loop, and each failure
 * names its row. The last test checks that uploaded files are spooled to disk and removed when the
 * request is destroyed, unless they were stolen.
 */
#include <Wt/Http/Request.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "http/detail/RequestData.h"

using Wt::Http::ParameterMap;
using Wt::Http::Request;
using Wt::Http::detail::FormLimits;
using Wt::Http::detail::FormStatus;
using Wt::Http::detail::makeRequest;
using Wt::Http::detail::RequestData;

namespace {

// Builds a POST whose only header is Content-Type; the query string stays empty unless the caller
// sets it afterwards.
RequestData post(const std::string& contentType, const std::string& body) {
  RequestData data;
  data.method = "POST";
  data.headers = {{"Content-Type", contentType}};
  data.body = body;
  return data;
}

// Builds a request that differs from the default only in its raw query string, so the method stays
// the default "GET".
RequestData withQuery(const std::string& query) {
  RequestData data;
  data.queryString = query;
  return data;
}

// Reads the request's input stream up to end of file, which leaves the stream's eof flag set;
// callers must clear() it before reading again.
std::string readAll(const Request& request) {
  return std::string(std::istreambuf_iterator<char>(request.in()),
                     std::istreambuf_iterator<char>());
}

// Query decoding rules: '&' separates pairs, only the first '=' splits name from value, '+'
// becomes a space, and well-formed %XX escapes are decoded in names and values. A '%' not followed
// by two hex digits is kept as written, and ';' is ordinary text.
TEST(HttpRequest, QueryParameters) {
  struct Row {
    const char* row;
    const char* query;
    ParameterMap expected;
  };
  const std::vector<Row> rows = {
      {"empty", "", {}},
      {"one pair", "a=1", {{"a", {"1"}}}},
      {"repeated name keeps arrival order", "n=b&n=a&n=c", {{"n", {"b", "a", "c"}}}},
      {"empty value", "a=&b=2", {{"a", {""}}, {"b", {"2"}}}},
      {"no '=' at all", "flag", {{"flag", {""}}}},
      {"only the first '=' splits", "a=b=c", {{"a", {"b=c"}}}},
      {"empty pieces skipped", "&&a=1&&", {{"a", {"1"}}}},
      {"empty name kept", "=x", {{"", {"x"}}}},
      {"plus is a space", "q=a+b+", {{"q", {"a b "}}}},
      {"escaped plus stays", "q=a%2Bb", {{"q", {"a+b"}}}},
      {"escapes in names", "a%20b=1", {{"a b", {"1"}}}},
      {"lower and upper hex", "x=%c3%A9", {{"x", {"\xC3\xA9"}}}},
      {"escaped '&' and '='", "x=%26%3D", {{"x", {"&="}}}},
      {"invalid escape kept", "x=%zz", {{"x", {"%zz"}}}},
      {"half-hex escape kept", "x=%4g", {{"x", {"%4g"}}}},
      {"truncated escape kept", "x=%4", {{"x", {"%4"}}}},
      {"lone percent kept", "x=%", {{"x", {"%"}}}},
      {"escaped NUL decoded", "x=a%00b", {{"x", {std::string("a\0b", 3)}}}},
      {"invalid UTF-8 kept as sent", "x=%FF", {{"x", {"\xFF"}}}},
      {"semicolon is not a separator", "a=1;b=2", {{"a", {"1;b=2"}}}},
  };
  for (const Row& r : rows) {
    const Request request = makeRequest(withQuery(r.query));
    // The parsed map must match the row while queryString() still returns the undecoded query, so
    // both views come from the same input.
    EXPECT_EQ(request.getParameterMap(), r.expected) << "row: " << r.row;
    EXPECT_EQ(request.queryString(), r.query) << "row: " << r.row << " (raw query)";
  }
}

TEST(HttpRequest, ParameterLookups) {
  // "a" appears twice and "e" has an empty value, so this query exercises first-of-many lookups
  // and a present-but-empty value.
  const Request request = makeRequest(withQuery("a=1&a=2&e="));
  ASSERT_NE(request.getParameter("a"), nullptr);
  EXPECT_EQ(*request.getParameter("a"), "1");
  ASSERT_NE(request.getParameter("e"), nullptr);
  EXPECT_EQ(*request.getParameter("e"), "");
  EXPECT_EQ(request.getParameter("missing"), nullptr);
  // getParameterValues returns every value in arrival order and an empty vector, not an error, for
  // an absent name.
  EXPECT_EQ(request.getParameterValues("a"), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(request.getParameterValues("missing").empty());
  EXPECT_EQ(request.getParameter("A"), nullptr) << "parameter names are case-sensitive";
}

// Only an application/x-www-form-urlencoded body is parsed, matched in any case and with
// parameters after ';'. Body values are appended after query values of the same name, so "n=q"
// with body "n=b" gives n = {q, b}.
TEST(HttpRequest, UrlEncodedBody) {
  struct Row {
    const char* row;
    const char* contentType;
    const char* query;
    const char* body;
    ParameterMap expected;
  };
  const std::vector<Row> rows = {
      {"body fields",
       "application/x-www-form-urlencoded",
       "",
       "a=1&b=x+y",
       {{"a", {"1"}}, {"b", {"x y"}}}},
      {"query first, then body",
       "application/x-www-form-urlencoded",
       "n=q",
       "n=b",
       {{"n", {"q", "b"}}}},
      {"type with charset, any case",
       "Application/X-WWW-Form-URLEncoded; charset=UTF-8",
       "",
       "a=%41",
       {{"a", {"A"}}}},
      {"empty body", "application/x-www-form-urlencoded", "a=1", "", {{"a", {"1"}}}},
      {"other type is not parsed", "text/plain", "", "a=1", {}},
      {"no type is not parsed", "", "", "a=1", {}},
  };
  for (const Row& r : rows) {
    RequestData data = post(r.contentType, r.body);
    data.queryString = r.query;
    const Request request = makeRequest(std::move(data));
    EXPECT_EQ(request.getParameterMap(), r.expected) << "row: " << r.row;
    // A body that is not parsed still counts as a correctly handled form, so every row here
    // expects FormStatus::Ok.
    EXPECT_EQ(Wt::Http::detail::formStatus(request), FormStatus::Ok) << "row: " << r.row;
  }
}

// The multipart helpers below and several tests build their bodies around this boundary.
const char* const kBoundary = "----formBoundary7MA4YW";

// Builds one part as "--boundary CRLF headers CRLF content CRLF". The headers argument must end in
// its own CRLF so the added one forms the blank line. For example, part(cd + "name=\"a\"\r\n",
// "1") yields "--<boundary>\r\n<cd>name=\"a\"\r\n\r\n1\r\n".
std::string part(const std::string& headers, const std::string& content) {
  return std::string("--") + kBoundary + "\r\n" + headers + "\r\n" + content + "\r\n";
}

// The closing delimiter is the boundary with a trailing "--".
std::string closing() { return std::string("--") + kBoundary + "--\r\n"; }

// Multipart fields become parameters with their content taken verbatim, without '+' or %XX
// decoding and with inner CRLFs kept. File parts and parts with no name are left out of the map. A
// line that only starts like the boundary is content. Structural errors report Malformed, but
// parts completed before the error are still kept.
TEST(HttpRequest, MultipartBody) {
  struct Row {
    const char* row;
    std::string body;
    ParameterMap expected;
    FormStatus status;
  };
  const std::string cd = "Content-Disposition: form-data; ";
  const std::vector<Row> rows = {
      {"two fields",
       part(cd + "name=\"a\"\r\n", "1") + part(cd + "name=\"b\"\r\n", "two words") + closing(),
       {{"a", {"1"}}, {"b", {"two words"}}},
       FormStatus::Ok},
      {"repeated name",
       part(cd + "name=\"n\"\r\n", "x") + part(cd + "name=\"n\"\r\n", "y") + closing(),
       {{"n", {"x", "y"}}},
       FormStatus::Ok},
      {"empty value", part(cd + "name=\"e\"\r\n", "") + closing(), {{"e", {""}}}, FormStatus::Ok},
      {"content keeps CRLFs and is not decoded",
       part(cd + "name=\"t\"\r\n", "line 1\r\nline+2 %41\r\n") + closing(),
       {{"t", {"line 1\r\nline+2 %41\r\n"}}},
       FormStatus::Ok},
      {"a boundary-like line that is longer is content",
       part(cd + "name=\"t\"\r\n", std::string("--") + kBoundary + "x") + closing(),
       {{"t", {std::string("--") + kBoundary + "x"}}},
       FormStatus::Ok},
      {"quoted name with ';' and escaped quote",
       part(cd + "name=\"a;b \\\"c\\\"\"\r\n", "v") + closing(),
       {{"a;b \"c\"", {"v"}}},
       FormStatus::Ok},
      {"unquoted name, header names in any case",
       part("content-disposition: form-data; name=plain\r\nCONTENT-TYPE: text/plain\r\n", "v") +
           closing(),
       {{"plain", {"v"}}},
       FormStatus::Ok},
      {"file part is not a parameter",
       part(cd + "name=\"f\"; filename=\"a.txt\"\r\nContent-Type: text/plain\r\n", "file data") +
           part(cd + "name=\"a\"\r\n", "1") + closing(),
       {{"a", {"1"}}},
       FormStatus::Ok},
      {"part without a name is skipped",
       part(cd + "filename=\"\"\r\n", "x") + closing(),
       {},
       FormStatus::Ok},
      {"preamble and epilogue ignored",
       "preamble\r\n" + part(cd + "name=\"a\"\r\n", "1") + closing() + "epilogue",
       {{"a", {"1"}}},
       FormStatus::Ok},
      {"bare LF line ends",
       std::string("--") + kBoundary + "\n" + cd + "name=\"a\"\n\n1\n--" + kBoundary + "--\n",
       {{"a", {"1"}}},
       FormStatus::Ok},
      {"cut short keeps the complete parts",
       part(cd + "name=\"a\"\r\n", "1") + std::string("--") + kBoundary + "\r\n" + cd +
           "name=\"b\"\r\n\r\nhal",
       {{"a", {"1"}}},
       FormStatus::Malformed},
      {"no delimiter at all", "just text", {}, FormStatus::Malformed},
      {"junk after the delimiter's padding",
       std::string("--") + kBoundary + " junk\r\n" + cd + "name=\"a\"\r\n\r\n1\r\n" + closing(),
       {},
       FormStatus::Malformed},
  };
  for (const Row& r : rows) {
    // Every row uses the unquoted boundary parameter; the next test checks the quoted form.
    const Request request =
        makeRequest(post(std::string("multipart/form-data; boundary=") + kBoundary, r.body));
    EXPECT_EQ(request.getParameterMap(), r.expected) << "row: " << r.row;
    EXPECT_EQ(Wt::Http::detail::formStatus(request), r.status) << "row: " << r.row;
  }
}

// File parts are kept in a list separate from the parameter map, with name, client file name,
// content type and raw data. Backslash escapes in the quoted filename are undone, and the content
// may hold NUL, CR, LF and high bytes unchanged.
TEST(HttpRequest, MultipartFilesAreKeptAside) {
  const std::string cd = "Content-Disposition: form-data; ";
  const std::string binary("\0\r\n\xFF", 4);
  const std::string body =
      part(
          cd + "name=\"doc\"; filename=\"r\\\"e\\\\port.pdf\"\r\nContent-Type: application/pdf\r\n",
          binary) +
      part(cd + "name=\"none\"; filename=\"\"\r\n", "") + closing();
  // A quoted boundary parameter, as some clients send it.
  const Request request =
      makeRequest(post(std::string("multipart/form-data; boundary=\"") + kBoundary + "\"", body));
  const auto& files = Wt::Http::detail::uploadedFiles(request);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "doc");
  EXPECT_EQ(files[0].clientFileName, "r\"e\\port.pdf");
  EXPECT_EQ(files[0].contentType, "application/pdf");
  EXPECT_EQ(files[0].data, binary);
  EXPECT_EQ(files[1].name, "none");
  // A filename attribute alone marks a file part, even when it is empty and the content is empty.
  EXPECT_EQ(files[1].clientFileName, "") << "an empty file input is still a file part";
  EXPECT_TRUE(request.getParameterMap().empty());
}

TEST(HttpRequest, MultipartWithoutBoundaryIsMalformed) {
  // A multipart type with no boundary parameter cannot be split, so the form status is Malformed
  // whatever the body holds.
  const Request request = makeRequest(post("multipart/form-data", part("x", "y")));
  EXPECT_EQ(Wt::Http::detail::formStatus(request), FormStatus::Malformed);
}

// The three FormLimits fields, as these rows use them, cap the parameter count, the file count and
// the size of one file. Every row exceeds one cap and must report TooLarge.
TEST(HttpRequest, FormLimits) {
  const std::string cd = "Content-Disposition: form-data; ";
  const std::string files = part(cd + "name=\"f\"; filename=\"a\"\r\n", "12345") +
                            part(cd + "name=\"g\"; filename=\"b\"\r\n", "1") + closing();
  struct Row {
    const char* row;
    RequestData data;
    FormLimits limits;
    std::size_t parameters;
    std::size_t files;
  };
  RequestData queryAndBody = post("application/x-www-form-urlencoded", "c=3&d=4");
  queryAndBody.queryString = "a=1&b=2";
  const std::string multipart = std::string("multipart/form-data; boundary=") + kBoundary;
  const std::vector<Row> rows = {
      {"parameters count the query and the body", queryAndBody, {3, 10, 10}, 3, 0},
      {"file count", post(multipart, files), {10, 1, 10}, 0, 1},
      {"file size", post(multipart, files), {10, 10, 4}, 0, 0},
  };
  for (const Row& r : rows) {
    const Request request = makeRequest(r.data, r.limits);
    std::size_t count = 0;
    // Counts values rather than names, since one name can carry several values.
    for (const auto& [name, values] : request.getParameterMap()) count += values.size();
    EXPECT_EQ(count, r.parameters) << "row: " << r.row;
    EXPECT_EQ(Wt::Http::detail::uploadedFiles(request).size(), r.files) << "row: " << r.row;
    EXPECT_EQ(Wt::Http::detail::formStatus(request), FormStatus::TooLarge) << "row: " << r.row;
  }
}

// Cookie headers are split on ';' with spaces around pairs trimmed. Values are kept exactly as
// received, and the first occurrence of a name wins across all Cookie headers. Pieces without '='
// or with an empty name are skipped.
TEST(HttpRequest, Cookies) {
  struct Row {
    const char* row;
    std::vector<const char*> headers;
    Request::CookieMap expected;
  };
  const std::vector<Row> rows = {
      {"none", {}, {}},
      {"pairs with spaces", {"a=1; b=2;c=3"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"first of a repeated name wins", {"id=first; id=second"}, {{"id", "first"}}},
      {"first header wins across headers",
       {"id=first", "id=second; x=y"},
       {{"id", "first"}, {"x", "y"}}},
      {"value kept as received", {"q=\"a b\"; p=%41+"}, {{"q", "\"a b\""}, {"p", "%41+"}}},
      {"empty value", {"e="}, {{"e", ""}}},
      {"'=' inside the value", {"t=a=b"}, {{"t", "a=b"}}},
      {"pieces without '=' or name skipped", {"junk; =v; ;ok=1"}, {{"ok", "1"}}},
  };
  for (const Row& r : rows) {
    RequestData data;
    // Each string becomes its own Cookie header, so the cross-header row sends two separate
    // headers.
    for (const char* h : r.headers) data.headers.emplace_back("Cookie", h);
    const Request request = makeRequest(std::move(data));
    EXPECT_EQ(request.cookies(), r.expected) << "row: " << r.row;
  }
  RequestData data;
  // A lowercase header name is still read as the Cookie header.
  data.headers = {{"cookie", "a=1"}};
  const Request request = makeRequest(std::move(data));
  ASSERT_NE(request.getCookieValue("a"), nullptr) << "the header name in any case";
  EXPECT_EQ(*request.getCookieValue("a"), "1");
  EXPECT_EQ(request.getCookieValue("A"), nullptr) << "cookie names are case-sensitive";
}

// headerValue matches names in any case, returns the first of repeated headers and returns "" both
// for an empty value and for an absent header. headers() returns the list unchanged.
TEST(HttpRequest, Headers) {
  RequestData data;
  data.headers = {{"Host", "example.org:8080"},
                  {"user-agent", "Agent/1.0"},
                  {"X-Dup", "one"},
                  {"x-dup", "two"},
                  {"Content-Type", "text/plain"},
                  {"X-Empty", ""}};
  data.path = "/files";
  data.pathInfo = "/a b/%2e%2e";
  data.urlScheme = "https";
  data.clientAddress = "192.0.2.7";
  data.serverName = "example.org";
  data.serverPort = "8080";
  const Request request = makeRequest(data);
  EXPECT_EQ(request.headerValue("HOST"), "example.org:8080");
  EXPECT_EQ(request.hostName(), "example.org:8080");
  EXPECT_EQ(request.userAgent(), "Agent/1.0");
  EXPECT_EQ(request.contentType(), "text/plain");
  EXPECT_EQ(request.headerValue("X-DUP"), "one") << "the first of a repeated header";
  EXPECT_EQ(request.headerValue("X-Empty"), "");
  EXPECT_EQ(request.headerValue("Missing"), "");
  EXPECT_EQ(request.headers(), data.headers) << "all headers, in order, names as received";
  EXPECT_EQ(request.path(), "/files");
  // pathInfo is returned raw, so the escapes and the space in it stay as given.
  EXPECT_EQ(request.pathInfo(), "/a b/%2e%2e") << "path info is not decoded";
  EXPECT_EQ(request.urlScheme(), "https");
  EXPECT_EQ(request.clientAddress(), "192.0.2.7");
  EXPECT_EQ(request.serverName(), "example.org");
  EXPECT_EQ(request.serverPort(), "8080");
  // No method was set, so the request reports the default "GET".
  EXPECT_EQ(request.method(), "GET");
}

// contentLength() reports the body size in every row. Form bodies were already read by the parser,
// so in() yields nothing for them, while other bodies are read byte for byte once.
TEST(HttpRequest, Body) {
  struct Row {
    const char* row;
    std::string contentType;
    std::string body;
    std::string firstRead;
  };
  const std::string binary("a\0\r\n\xFF", 5);
  const std::vector<Row> rows = {
      {"raw body read verbatim", "application/octet-stream", binary, binary},
      {"JSON body", "application/json", "{\"a\": 1}", "{\"a\": 1}"},
      {"no body", "", "", ""},
      {"urlencoded body already consumed", "application/x-www-form-urlencoded", "a=1", ""},
      {"multipart body already consumed", std::string("multipart/form-data; boundary=") + kBoundary,
       part("Content-Disposition: form-data; name=\"a\"\r\n", "1") + closing(), ""},
  };
  for (const Row& r : rows) {
    const Request request = makeRequest(post(r.contentType, r.body));
    EXPECT_EQ(request.contentLength(), static_cast<int>(r.body.size())) << "row: " << r.row;
    EXPECT_EQ(readAll(request), r.firstRead) << "row: " << r.row;
    // clear() resets the eof flag left by the first read, so the second read truly tests that no
    // bytes remain rather than failing on a bad stream.
    request.in().clear();
    EXPECT_EQ(readAll(request), "") << "row: " << r.row << " (second read)";
  }
}

// A default-constructed Request acts like an empty GET: no parameters, no headers and an empty
// body stream.
TEST(HttpRequest, DefaultRequestIsEmpty) {
  const Request request;
  EXPECT_EQ(request.method(), "GET");
  EXPECT_TRUE(request.getParameterMap().empty());
  EXPECT_EQ(request.headerValue("Host"), "");
  EXPECT_EQ(readAll(request), "");
}

// getRanges parses a "bytes=" Range header against an entity size and applies only to GET and
// HEAD. Open ends and overlong last bytes are clipped to size - 1, and a suffix "-N" selects the
// last N bytes. Ranges that start at or past the end are unsatisfiable. A malformed header acts
// like no header: satisfiable with no ranges.
TEST(HttpRequest, Ranges) {
  struct Row {
    const char* row;
    const char* method;
    const char* range;
    std::int64_t size;
    bool satisfiable;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  };
  using V = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  const std::vector<Row> rows = {
      {"no header", "GET", nullptr, 100, true, V{}},
      {"first and last", "GET", "bytes=0-9", 100, true, V{{0, 9}}},
      {"open end", "GET", "bytes=5-", 100, true, V{{5, 99}}},
      {"suffix", "GET", "bytes=-3", 100, true, V{{97, 99}}},
      {"suffix longer than the entity", "GET", "bytes=-500", 100, true, V{{0, 99}}},
      {"last clipped to the end", "GET", "bytes=90-200", 100, true, V{{90, 99}}},
      {"start beyond the end", "GET", "bytes=100-", 100, false, V{}},
      {"zero suffix", "GET", "bytes=-0", 100, false, V{}},
      {"any range of an empty entity", "GET", "bytes=0-", 0, false, V{}},
      {"huge start", "GET", "bytes=99999999999999999999999-", 100, false, V{}},
      {"several", "GET", "bytes=0-1, 5-6,", 100, true, V{{0, 1}, {5, 6}}},
      {"one of several satisfiable", "GET", "bytes=200-300,0-0", 100, true, V{{0, 0}}},
      {"unit in any case, spaces", "GET", " Bytes = 1-2 ", 100, true, V{{1, 2}}},
      {"HEAD too", "HEAD", "bytes=0-0", 100, true, V{{0, 0}}},
      {"other methods ignore it", "POST", "bytes=0-0", 100, true, V{}},
      {"malformed: last before first", "GET", "bytes=9-0", 100, true, V{}},
      {"malformed: other unit", "GET", "items=0-1", 100, true, V{}},
      {"malformed: no dash", "GET", "bytes=5", 100, true, V{}},
      {"malformed: sign", "GET", "bytes=+1-2", 100, true, V{}},
      {"malformed: bare dash", "GET", "bytes=-", 100, true, V{}},
      {"malformed: empty list", "GET", "bytes=", 100, true, V{}},
  };
  for (const Row& r : rows) {
    RequestData data;
    data.method = r.method;
    if (r.range) data.headers = {{"Range", r.range}};
    const Request request = makeRequest(std::move(data));
    // Each yielded range gives inclusive first and last byte offsets, collected here as pairs for
    // comparison.
    const Wt::Http::ByteRangeSpecifier ranges = request.getRanges(r.size);
    EXPECT_EQ(ranges.isSatisfiable(), r.satisfiable) << "row: " << r.row;
    V got;
    for (const auto& range : ranges) got.emplace_back(range.firstByte(), range.lastByte());
    EXPECT_EQ(got, r.ranges) << "row: " << r.row;
  }
}

}  // namespace

namespace {

// The two file parts share the field name "f", and the map holds both, in body order.
// uploadedFiles() builds the map on first use and returns the same object after that. Spool files
// live as long as the request unless stolen. The client file name is reported exactly as sent,
// path segments included.
TEST(HttpRequest, UploadedFilesAreSpooledAndGoWithTheRequest) {
  const std::string body =
      "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"../a.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nalpha\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"b.bin\"\r\n\r\n\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"g\"\r\n\r\nfield\r\n--B--\r\n";
  // The names are copied out so the files can be checked after the request in the inner scope is
  // destroyed.
  std::string first, kept;
  {
    const Request request = makeRequest(post("multipart/form-data; boundary=B", body));
    const Wt::Http::UploadedFileMap& files = request.uploadedFiles();
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(&files, &request.uploadedFiles()) << "spooled once";
    // With two files under "f", the lookup returns the first one.
    const Wt::Http::UploadedFile* a = request.getUploadedFile("f");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("../a.txt", a->clientFileName());
    EXPECT_EQ("text/plain", a->contentType());
    EXPECT_EQ(nullptr, request.getUploadedFile("g")) << "a field is no file";
    first = a->spoolFileName();
    std::ifstream in(first, std::ios::binary);
    EXPECT_EQ("alpha", std::string(std::istreambuf_iterator<char>(in), {}));
    const auto second = std::next(files.begin());
    EXPECT_EQ("b.bin", second->second.clientFileName());
    // After stealSpoolFile the request no longer removes this file, so the test deletes it itself
    // at the end.
    second->second.stealSpoolFile();
    kept = second->second.spoolFileName();
  }
  // The request was destroyed at the closing brace, and its destructor removed the unstolen spool
  // file.
  EXPECT_FALSE(std::filesystem::exists(first)) << "removed with the request";
  EXPECT_TRUE(std::filesystem::exists(kept)) << "a stolen file stays";
  std::filesystem::remove(kept);
}

}  // namespace
