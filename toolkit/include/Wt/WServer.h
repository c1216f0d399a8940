// Wt::WServer: the built-in HTTP(S) server that runs applications and serves resources and
// static files, with EntryPointType and ApplicationCreator, which only make sense with it.
#pragma once

#include <Wt/WException.h>

#include <functional>
#include <memory>
#include <string>

namespace Wt {

class WApplication;
class WEnvironment;
class WResource;

namespace httpd {
struct ServerAccess;
}  // namespace httpd

/// What an entry point serves.
enum class EntryPointType {
  Application = 0,    ///< a full-page application
  WidgetSet = 1,      ///< an application embedded in another page (not supported)
  StaticResource = 2  ///< a resource (added with WServer::addResource())
};

/// Creates the application of a new session.
using ApplicationCreator = std::function<std::unique_ptr<WApplication>(const WEnvironment&)>;

/// A web application server: listens for HTTP(S), runs application entry points, serves
/// mounted resources and static files, on a pool of worker threads.
///
/// Configure it (setServerConfiguration(), addEntryPoint(), addResource()), then start() it;
/// stop() (or the destructor) ends every session and joins every thread.
class WServer {
 public:
  /// The error WServer throws for a configuration it cannot use.
  class Exception : public WException {
   public:
    /// Creates an exception with the given message.
    explicit Exception(const std::string& what);
  };

  /// What setServerConfiguration() throws for a command line that asks for the options (-h,
  /// --help) or that it cannot use (an unknown option, a missing or invalid value): the
  /// reason and the usage text that lists the options.
  class UsageException : public Exception {
   public:
    /// An error (helpRequested false) or the answer to -h or --help (what is then "").
    UsageException(const std::string& what, std::string usage, bool helpRequested);
    /// Whether -h or --help asked for the usage (rather than an error).
    bool helpRequested() const { return helpRequested_; }
    /// "Usage: <program> [options]" and one line per option.
    const std::string& usage() const { return usage_; }

   private:
    std::string usage_;
    bool helpRequested_;
  };

  /// Creates a server; wtConfigurationFile, if not empty, is the wt_config.xml to read.
  explicit WServer(const std::string& applicationPath = std::string(),
                   const std::string& wtConfigurationFile = std::string());

  /// Stops the server if it runs (joining every thread), then destroys it.
  virtual ~WServer();

  WServer(const WServer&) = delete;
  WServer& operator=(const WServer&) = delete;

  /// Reads the built-in httpd options from argv (argv[0], the program name, is skipped) and
  /// from serverConfigurationFile (`name = value` lines), the command line taking precedence.
  /// Throws UsageException for -h, --help and for a command line it cannot use.
  void setServerConfiguration(int argc, char* argv[],
                              const std::string& serverConfigurationFile = std::string());

  /// Adds an Application entry point at path ("" is the deploy path); replaces one at that path.
  void addEntryPoint(EntryPointType type, ApplicationCreator callback,
                     const std::string& path = std::string(),
                     const std::string& favicon = std::string());

  /// Mounts a resource for every client at path and below it (the rest is its pathInfo).
  void addResource(const std::shared_ptr<WResource>& resource, const std::string& path);

  /// Mounts a resource that the caller keeps alive for as long as the server may serve it.
  void addResource(WResource* resource, const std::string& path);

  /// Removes the entry point or resource mounted at path.
  void removeEntryPoint(const std::string& path);

  /// Starts listening and serving and returns true; throws Exception with the reason (an
  /// address in use, one that cannot be bound or resolved) when it cannot listen, leaving the
  /// server stopped.
  bool start();

  /// Ends every session, closes listeners and connections and joins every thread; idempotent.
  void stop();

  /// Runs start(), then waitForShutdown(), then stop(); throws what start() throws.
  void run();

  /// Returns whether the server runs.
  bool isRunning() const;

  /// Blocks until SIGINT, SIGTERM or SIGHUP arrives and returns its number, or returns 0 when
  /// requestShutdown() was called. The signals are blocked only in the waiting thread.
  static int waitForShutdown();

  /// Makes a pending or the next waitForShutdown() return 0 (a korvel addition to Wt's API).
  static void requestShutdown();

  /// Runs function within the session's event loop, or fallbackFunction when it does not exist.
  void post(const std::string& sessionId, const std::function<void()>& function,
            const std::function<void()>& fallbackFunction = std::function<void()>());

  /// Runs function within every session that exists now.
  void postAll(const std::function<void()>& function);

  /// Returns the most recently created server that still exists, or null.
  static WServer* instance();

  /// Returns the application root (ends with '/' unless empty).
  std::string appRoot() const;

  /// Returns the document root for static files.
  std::string docRoot() const;

  /// Returns the HTTP port listened on (the configured one while not running).
  int httpPort() const;

  /// Reads a <property> of wt_config.xml; returns whether it is set.
  bool readConfigurationProperty(const std::string& name, std::string& value) const;

 private:
  friend struct httpd::ServerAccess;
  struct Impl;

  std::unique_ptr<Impl> impl_;
};

}  // namespace Wt
