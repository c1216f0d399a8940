// The seam between the HTTP server and the web layer that runs sessions.
//
// The server parses a request completely (body included, within the size
// limit), then hands it over as an Exchange; only an upload's body streams to the
// web layer as it arrives (SessionDispatcher::openUpload). Whoever takes it answers it
// exactly once, from any thread, now or later (a long poll answers when there
// is something to push or its time-out passes). Work runs on the server's
// thread pool through an Executor.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "RequestData.h"

namespace Wt::Http::detail {

/// One request in flight and the way to answer it.
class Exchange {
 public:
  virtual ~Exchange() = default;

  /// The parsed request; valid until the exchange is destroyed.
  virtual const RequestData& request() const = 0;

  /// Answers the request. Only the first call counts; later ones do nothing.
  virtual void respond(ResponseData response) = 0;

  /// Whether the client went away (its connection closed) before the answer.
  virtual bool clientGone() const = 0;
};

/// The thread pool of a running server.
class Executor {
 public:
  virtual ~Executor() = default;

  /// Runs task on a worker thread soon.
  virtual void post(std::function<void()> task) = 0;

  /// Runs task on a worker thread after delay, unless the server stops first.
  virtual void postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace Wt::Http::detail
