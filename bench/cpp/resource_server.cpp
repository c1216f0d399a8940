// The toolkit alone serving the benchmark's resource: /hello answers "hello world" as
// text/plain, as bench/apps/korvel_app.py's CallbackResource does, so that the two differ only
// by the binding. The arguments are WServer's own (--http-address, --http-port, --threads, ...);
// the program runs until SIGINT, SIGTERM or SIGHUP.
//
//     resource_server --http-address 127.0.0.1 --http-port 8080 --docroot . --threads 4
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WResource.h>
#include <Wt/WServer.h>
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <ostream>

namespace {

class HelloResource final : public Wt::WResource {
 public:
  ~HelloResource() override { beingDeleted(); }

  void handleRequest(const Wt::Http::Request&, Wt::Http::Response& response) override {
    response.setMimeType("text/plain");
    response.out() << "hello world";
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  try {
    auto resource = std::make_shared<HelloResource>();
    Wt::WServer server(argv[0]);
    server.setServerConfiguration(argc, argv);
    server.addResource(resource, "/hello");
    // Blocked before start() so that a signal arriving while the server starts waits for
    // waitForShutdown() instead of ending the process (the workers block them too).
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (!server.start()) return 1;  // start() has logged why
    Wt::WServer::waitForShutdown();
    server.stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "resource_server: " << e.what() << '\n';
  }
  return 1;
}
