/*
 * Checks how resources answer requests. Memory, file and stream resources are served through the
 * test support's serve(), which takes a RequestData (method, headers, path info, query) and
 * returns a status, a body and headers. Memory and file resources go through the same table of
 * Range cases, so both must give identical answers for each one. Other tests cover versioned and
 * internal-path URLs, the flags, ownership by any shared pointer, and deleting a resource while
 * one of its requests is still running.
 */
#include <Wt/WFileResource.h>
#include <Wt/WMemoryResource.h>
#include <Wt/WResource.h>
#include <Wt/WStreamResource.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestSupport.h"

using httptest::FunctionResource;
using httptest::header;
using httptest::requestWith;
using httptest::serve;
using Wt::Http::Request;
using Wt::Http::Response;
using Wt::Http::detail::RequestData;

namespace {

// The range rows' last byte (19) and total (/20) follow from this length.
const std::string kBody = "0123456789abcdefghij";  // 20 bytes

std::vector<unsigned char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file in the test's temporary directory, removed afterwards.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content)
      : path_(std::filesystem::path(testing::TempDir()) / name) {
    // The temporary stream is flushed and closed at the end of the statement, so the whole file is
    // on disk before a resource opens it.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

struct RangeRow {
  const char* row;
  const char* method;
  // contentRange as nullopt means the header must be absent, not empty.
  const char* range;  // null: no Range header
  int status;
  std::string body;
  std::string contentLength;
  std::optional<std::string> contentRange;
};

const std::vector<RangeRow>& rangeRows() {
  static const std::vector<RangeRow> rows = {
      {"whole", "GET", nullptr, 200, kBody, "20", std::nullopt},
      {"0-9", "GET", "bytes=0-9", 206, "0123456789", "10", "bytes 0-9/20"},
      {"5-", "GET", "bytes=5-", 206, "56789abcdefghij", "15", "bytes 5-19/20"},
      {"-3", "GET", "bytes=-3", 206, "hij", "3", "bytes 17-19/20"},
      {"last byte beyond the end clipped", "GET", "bytes=18-99", 206, "ij", "2", "bytes 18-19/20"},
      {"beyond the end: 416", "GET", "bytes=20-", 416, "", "0", "bytes */20"},
      {"malformed: whole body", "GET", "bytes=abc", 200, kBody, "20", std::nullopt},
      {"several: whole body", "GET", "bytes=0-1,3-4", 200, kBody, "20", std::nullopt},
      {"HEAD with a range: head only", "HEAD", "bytes=0-9", 206, "", "10", "bytes 0-9/20"},
      {"HEAD: head only", "HEAD", nullptr, 200, "", "20", std::nullopt},
      {"POST ignores the range", "POST", "bytes=0-9", 200, kBody, "20", std::nullopt},
  };
  return rows;
}

void checkRanges(Wt::WResource& resource, const char* what) {
  for (const RangeRow& r : rangeRows()) {
    RequestData data;
    data.method = r.method;
    // The Range header is set only when a row names one. Without it the request carries no headers
    // at all.
    if (r.range) data.headers = {{"Range", r.range}};
    const auto response = serve(resource, data);
    EXPECT_EQ(response.status, r.status) << what << ", row: " << r.row;
    EXPECT_EQ(response.body, r.body) << what << ", row: " << r.row;
    EXPECT_EQ(header(response, "Content-Length"), r.contentLength) << what << ", row: " << r.row;
    EXPECT_EQ(header(response, "Content-Range"), r.contentRange) << what << ", row: " << r.row;
    // Accept-Ranges is expected on every row, including the 416, the HEAD and the POST answers.
    EXPECT_EQ(header(response, "Accept-Ranges"), "bytes") << what << ", row: " << r.row;
  }
}

TEST(WMemoryResource, Serves) {
  Wt::WMemoryResource resource("text/csv", bytes(kBody));
  const auto response = serve(resource);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, kBody);
  EXPECT_EQ(header(response, "Content-Type"), "text/csv");
  checkRanges(resource, "memory");

  resource.setMimeType("image/png");
  const unsigned char raw[] = {0, 255, 13, 10};
  resource.setData(raw, 4);
  EXPECT_EQ(resource.data(), std::vector<unsigned char>(raw, raw + 4));
  const auto changed = serve(resource);
  // The length is given explicitly because of the leading NUL. The body must keep the zero byte
  // and CR LF as they were set.
  EXPECT_EQ(changed.body, std::string("\0\xFF\r\n", 4));
  EXPECT_EQ(header(changed, "Content-Type"), "image/png");

  Wt::WMemoryResource empty;
  EXPECT_EQ(empty.mimeType(), "text/plain");
  const auto none = serve(empty);
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(none.body, "");
  // With no data, even a range starting at byte 0 cannot be met.
  EXPECT_EQ(serve(empty, requestWith("Range", "bytes=0-")).status, 416) << "no byte of nothing";
}

// Replacing the data while requests are served: each response is one version, whole.
TEST(WMemoryResource, SetDataDuringRequests) {
  Wt::WMemoryResource resource("text/plain", bytes("aaaa"));
  std::atomic<bool> stop{false};
  // Switches between a 4-byte and an 8-byte version as fast as it can. A response that mixed the
  // two would show up as a body of another length, or a Content-Length that does not match its
  // body.
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) resource.setData(bytes(i % 2 ? "aaaa" : "bbbbbbbb"));
  });
  for (int i = 0; i < 2000; ++i) {
    const auto response = serve(resource);
    ASSERT_TRUE(response.body == "aaaa" || response.body == "bbbbbbbb") << response.body;
    ASSERT_EQ(header(response, "Content-Length"), std::to_string(response.body.size()));
  }
  stop = true;
  writer.join();
}

TEST(WFileResource, Serves) {
  const TempFile file("korvel-file-resource.txt", kBody);
  Wt::WFileResource resource("text/plain", file.path());
  // With a buffer of 3, the 20-byte file is copied in 7 reads (six of 3, one of 2), so range edges
  // fall inside a piece.
  resource.setBufferSize(3);  // copied in several pieces
  EXPECT_EQ(resource.bufferSize(), 3);
  checkRanges(resource, "file");

  RequestData escape;
  // A path and a query naming another file must change nothing: the resource only ever serves its
  // own fileName().
  escape.pathInfo = "/../../etc/passwd";
  escape.queryString = "file=/etc/passwd";
  const auto response = serve(resource, escape);
  EXPECT_EQ(response.body, kBody) << "the file is the application's, whatever the request says";
  EXPECT_EQ(header(response, "Content-Type"), "text/plain");

  // Without a MIME type the file resource reports text/plain.
  Wt::WFileResource plain(file.path());
  EXPECT_EQ(plain.mimeType(), "text/plain");
  EXPECT_EQ(plain.fileName(), file.path());
}

TEST(WFileResource, NotFound) {
  struct Row {
    const char* row;
    std::string fileName;
  };
  const std::vector<Row> rows = {
      {"missing file",
       (std::filesystem::path(testing::TempDir()) / "korvel-no-such-file").string()},
      {"a directory", testing::TempDir()},
      {"no file name", ""},
  };
  // A missing file, a directory and an empty name are all answered 404 with an empty body.
  for (const Row& r : rows) {
    Wt::WFileResource resource("text/plain", r.fileName);
    const auto response = serve(resource);
    EXPECT_EQ(response.status, 404) << "row: " << r.row;
    EXPECT_EQ(response.body, "") << "row: " << r.row;
  }
}

TEST(WFileResource, SetFileNameChangesTheUrl) {
  Wt::WFileResource resource;
  int changes = 0;
  resource.dataChanged().connect([&] { ++changes; });
  const std::string before = resource.url();
  resource.setFileName("/tmp/x");
  EXPECT_EQ(resource.fileName(), "/tmp/x");
  EXPECT_EQ(changes, 1);
  EXPECT_NE(resource.url(), before);
}

// A stream whose size cannot be known: it is sent whole and ranges are not offered.
class OneWayStreamResource : public Wt::WStreamResource {
 public:
  OneWayStreamResource() : WStreamResource("application/octet-stream") {}
  // beingDeleted() runs first in the destructor. The deletion test shows that it waits for a
  // request still running, so such a request can finish before this class's part of the object is
  // gone.
  ~OneWayStreamResource() override { beingDeleted(); }

  void handleRequest(const Request& request, Response& response) override {
    // Only the get area is set and no seek is overridden. Seeks then fail as std::streambuf's
    // default does, so the size is never learned: the Range header is ignored and the body is sent
    // whole with 200 and no Content-Range.
    struct OneWay : std::streambuf {
      explicit OneWay(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
      }
      std::string text_;
    } buffer(kBody);
    std::istream input(&buffer);
    handleRequestPiecewise(request, response, input);
  }
};

TEST(WStreamResource, StreamThatCannotSeek) {
  OneWayStreamResource resource;
  // A zero buffer is raised to one byte, so each read still moves forward.
  resource.setBufferSize(0);
  EXPECT_EQ(resource.bufferSize(), 1) << "at least one byte at a time";
  const auto response = serve(resource, requestWith("Range", "bytes=0-9"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, kBody);
  EXPECT_EQ(header(response, "Content-Range"), std::nullopt);
  EXPECT_EQ(header(response, "Content-Type"), "application/octet-stream");
}

TEST(WResource, SetChangedChangesTheUrl) {
  Wt::WMemoryResource resource;
  int changes = 0;
  resource.dataChanged().connect([&] { ++changes; });
  const std::string first = resource.generateUrl();
  EXPECT_EQ(first, resource.url());
  // The generated URL is the query "?request=resource&resource=<id>&ver=<version>", and the
  // version starts at 0.
  EXPECT_EQ(first, "?request=resource&resource=" + resource.id() + "&ver=0");
  EXPECT_EQ(resource.generateUrl(), first) << "stable until changed";

  resource.setChanged();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(resource.version(), 1u);
  EXPECT_NE(resource.generateUrl(), first);
  EXPECT_EQ(resource.url(), resource.generateUrl());

  // setData() counts as a change too: it emits dataChanged() a second time.
  resource.setData(bytes("new"));
  EXPECT_EQ(changes, 2) << "new data is a change";

  Wt::WMemoryResource other;
  // Each resource has its own id, so two fresh resources never share a URL.
  EXPECT_NE(other.generateUrl(), Wt::WMemoryResource().generateUrl()) << "unique per resource";
}

TEST(WResource, InternalPathUrl) {
  struct Row {
    const char* row;
    std::string path;
    std::string url;
  };
  // A single leading slash is always given, even when the path starts with two, so a URL cannot
  // begin with "//host". Space, '%', '?', '#' and non-ASCII bytes are percent-encoded, and
  // "?ver=<version>" is appended.
  const std::vector<Row> rows = {
      {"plain", "/files/report.pdf", "/files/report.pdf?ver=0"},
      {"leading slash added", "files/a", "/files/a?ver=0"},
      {"one leading slash", "//evil.example/x", "/evil.example/x?ver=0"},
      {"root", "/", "/?ver=0"},
      {"encoded", "/a b/%?#\xC3\xA9", "/a%20b/%25%3F%23%C3%A9?ver=0"},
  };
  for (const Row& r : rows) {
    Wt::WMemoryResource resource;
    resource.setInternalPath(r.path);
    EXPECT_EQ(resource.internalPath(), r.path) << "row: " << r.row;
    EXPECT_EQ(resource.generateUrl(), r.url) << "row: " << r.row;
  }
  Wt::WMemoryResource resource;
  resource.setInternalPath("/p");
  resource.setInternalPath("");
  EXPECT_EQ(resource.url(), "?request=resource&resource=" + resource.id() + "&ver=0")
      << "clearing the path goes back to the generated URL";
}

TEST(WResource, Flags) {
  FunctionResource resource([](const Request&, Response&) {});
  EXPECT_FALSE(resource.invalidAfterChanged());
  EXPECT_FALSE(resource.takesUpdateLock());
  resource.setInvalidAfterChanged(true);
  resource.setTakesUpdateLock(true);
  EXPECT_TRUE(resource.invalidAfterChanged());
  EXPECT_TRUE(resource.takesUpdateLock());
}

TEST(WResource, OwnedByAnySharedPointer) {
  std::weak_ptr<Wt::WMemoryResource> weak;
  {
    auto shared = std::make_shared<Wt::WMemoryResource>("text/plain", bytes("x"));
    weak = shared;
    EXPECT_EQ(serve(*shared).body, "x");
  }
  EXPECT_TRUE(weak.expired());

  bool deleted = false;
  {
    // Owned through a base-class pointer with a deleter of its own, which still runs when the last
    // owner goes.
    std::shared_ptr<Wt::WResource> foreign(new Wt::WMemoryResource("text/plain", bytes("y")),
                                           [&](Wt::WResource* r) {
                                             deleted = true;
                                             delete r;
                                           });
    EXPECT_EQ(serve(*foreign).body, "y");
  }
  EXPECT_TRUE(deleted);
}

// Destroying a resource while a request runs waits for it, and refuses new ones meanwhile.
TEST(WResource, BeingDeletedWaitsForRunningRequest) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> handled{0};
  // Only the first call blocks, until released is set. handled counts every call that reaches the
  // handler.
  auto* resource = new FunctionResource([&](const Request&, Response& response) {
    if (handled++ == 0) {
      entered.set_value();
      released.wait();
    }
    response.out() << "done";
  });

  // The hook is a lambda with no captures, so the counter it bumps must be static. It is reset
  // because earlier tests leave it as it was.
  static std::atomic<int> hookCalls{0};
  hookCalls = 0;
  Wt::WResource::setWaitHook([](const std::function<void()>& wait) {
    ++hookCalls;
    wait();
  });

  auto request = std::async(std::launch::async, [&] { return serve(*resource).body; });
  // Deletion starts only once the request is inside the handler, so the destructor finds a request
  // running.
  entered.get_future().wait();
  std::atomic<bool> destroyed{false};
  auto destroyer = std::async(std::launch::async, [&] {
    delete resource;
    destroyed = true;
  });

  // The destructor must still be waiting; a new request is turned away without running.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(destroyed);
  // A request that arrives while the destructor waits gets 404 and never reaches the handler, so
  // handled stays at 1.
  const auto refused = serve(*resource);
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(handled, 1);

  release.set_value();
  ASSERT_EQ(destroyer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(request.get(), "done") << "the running request finished normally";
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(hookCalls, 1) << "the wait went through the hook";
  // Cleared so that later resources do not wait through this hook.
  Wt::WResource::setWaitHook(nullptr);

  // With nothing running, destruction does not wait, nor call the hook.
  delete new FunctionResource([](const Request&, Response&) {});
}

}  // namespace
