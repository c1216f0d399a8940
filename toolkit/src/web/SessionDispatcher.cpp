// Placeholder web layer until sessions exist: entry points answer 501.
#include "web/SessionDispatcher.h"

namespace Wt::web {

namespace {

class NoSessions final : public SessionDispatcher {
 public:
  void handle(const EntryPoint&, std::shared_ptr<Http::detail::Exchange> exchange) override {
    Http::detail::ResponseData response;
    response.status = 501;
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.body = "Sessions are not available.";
    exchange->respond(std::move(response));
  }
  void post(const std::string&, std::function<void()>, std::function<void()> fallback) override {
    if (fallback) fallback();
  }
  void postAll(std::function<void()>) override {}
  void shutdown() override {}
};

}  // namespace

std::unique_ptr<SessionDispatcher> makeSessionDispatcher(Http::detail::Executor&,
                                                         const ServerSettings&) {
  return std::make_unique<NoSessions>();
}

}  // namespace Wt::web
