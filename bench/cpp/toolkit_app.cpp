// The compared application on the toolkit alone, so that it and bench/apps/korvel_app.py differ
// only by the binding: `/` is a page with a text "clicked 0" and a button whose slot sets it to
// "clicked N"; /hello answers "hello world" as text/plain. The arguments are WServer's own
// (--http-address, --http-port, --threads, --config ...); the program runs until SIGINT,
// SIGTERM or SIGHUP.
//
//     toolkit_app --http-address 127.0.0.1 --http-port 8080 --docroot . --threads 4
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WPushButton.h>
#include <Wt/WResource.h>
#include <Wt/WServer.h>
#include <Wt/WText.h>
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

namespace {

class HelloResource final : public Wt::WResource {
 public:
  ~HelloResource() override { beingDeleted(); }

  void handleRequest(const Wt::Http::Request&, Wt::Http::Response& response) override {
    response.setMimeType("text/plain");
    response.out() << "hello world";
  }
};

std::unique_ptr<Wt::WApplication> makeApplication(const Wt::WEnvironment& environment) {
  auto app = std::make_unique<Wt::WApplication>(environment);
  app->setTitle("bench");
  auto* text = app->root()->addNew<Wt::WText>("clicked 0");
  auto* button = app->root()->addNew<Wt::WPushButton>("Change");
  button->clicked().connect(
      [text, count = 0]() mutable { text->setText("clicked " + std::to_string(++count)); });
  return app;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    auto resource = std::make_shared<HelloResource>();
    Wt::WServer server(argv[0]);
    server.setServerConfiguration(argc, argv);
    server.addResource(resource, "/hello");
    server.addEntryPoint(Wt::EntryPointType::Application, &makeApplication, "/");
    // Blocked before start() so that a signal arriving while the server starts waits for
    // waitForShutdown() instead of ending the process (the workers block them too).
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    server.start();  // throws, with the reason, when it cannot listen
    Wt::WServer::waitForShutdown();
    server.stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "toolkit_app: " << e.what() << '\n';
  }
  return 1;
}
