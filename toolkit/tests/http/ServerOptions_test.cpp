// The built-in httpd options, server configuration files and wt_config.xml.
#include <Wt/WServer.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServerTestClient.h"
#include "http/server/Options.h"
#include "http/server/WtConfig.h"

using Wt::WServer;
using Wt::httpd::parseServerOptions;
using Wt::httpd::parseWtConfig;
using Wt::httpd::ServerOptions;
using Wt::httpd::WtConfig;

namespace {

// Builds a label for failure output by appending a space after each argument, so {"-t", "4"} gives
// "-t 4 " and an empty command line gives an empty label.
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += a + " ";
  return text;
}

// The message parsing fails with, or "" when it succeeds.
std::string failure(const std::function<void()>& parse) {
  // Only WServer::Exception is caught, so any other exception escapes and the test reports it as
  // an error rather than as a wrong message.
  try {
    parse();
  } catch (const WServer::Exception& e) {
    return e.what();
  }
  return std::string();
}

// One accepted command line and a predicate over the options it produced; the predicate is only
// consulted when parsing threw nothing.
struct GoodOptions {
  std::vector<std::string> args;
  std::function<bool(const ServerOptions&)> holds;
};

// Each row is parsed on its own, so a row depends only on its own arguments and the parser's
// defaults.
TEST(ServerOptions, AcceptsWtsOptionsAndForms) {
  const GoodOptions cases[] = {
      // Without an address it listens on loopback only (it was every interface), as a
      // development server does: every interface is asked for by name.
      {{},
       [](const ServerOptions& o) {
         const auto e = o.httpEndpoints();
         return o.threads == 10 && e.size() == 1 && e[0].host == "127.0.0.1" && e[0].port == 8080 &&
                o.httpsEndpoints().empty() && o.deployPath == "/";
       }},
      {{"--http-port", "9000"},
       [](const ServerOptions& o) {
         const auto e = o.httpEndpoints();
         return e.size() == 1 && e[0].host == "127.0.0.1" && e[0].port == 9000;
       }},
      {{"--http-address", "0.0.0.0"},
       [](const ServerOptions& o) {
         const auto e = o.httpEndpoints();
         return e.size() == 1 && e[0].host == "0.0.0.0" && e[0].port == 8080;
       }},
      {{"--http-listen", ":9000"},
       [](const ServerOptions& o) {
         const auto e = o.httpEndpoints();
         return e.size() == 1 && e[0].host == "0.0.0.0" && e[0].port == 9000;
       }},
      {{"--docroot", "/srv"},
       [](const ServerOptions& o) { return o.docRoot == "/srv" && o.staticPaths.empty(); }},
      {{"--docroot=/srv;/a, /b/,/c"},
       [](const ServerOptions& o) {
         // The docroot value splits at ';' into the document root and a comma list of static
         // paths, each trimmed of spaces and a trailing slash: "/srv;/a, /b/,/c" gives "/srv" and
         // {"/a", "/b", "/c"}.
         return o.docRoot == "/srv" && o.staticPaths == std::vector<std::string>{"/a", "/b", "/c"};
       }},
      {{"-t", "4"}, [](const ServerOptions& o) { return o.threads == 4; }},
      {{"-t4"}, [](const ServerOptions& o) { return o.threads == 4; }},
      {{"--threads=-1"}, [](const ServerOptions& o) { return o.threads == 10; }},
      {{"--http-address", "127.0.0.1", "--http-port", "0"},
       [](const ServerOptions& o) {
         // Port 0 is accepted and kept as given, while -1 and 70000 are refused in the next test.
         const auto e = o.httpEndpoints();
         return e.size() == 1 && e[0].host == "127.0.0.1" && e[0].port == 0;
       }},
      {{"--http-listen", "127.0.0.1:9000", "--http-listen", "[::1]:9001", "--http-listen",
        "localhost"},
       [](const ServerOptions& o) {
         // Repeated --http-listen options add endpoints in the order given; an IPv6 host loses its
         // brackets, and a host with no port takes 8080.
         const auto e = o.httpEndpoints();
         return e.size() == 3 && e[0].host == "127.0.0.1" && e[0].port == 9000 &&
                e[1].host == "::1" && e[1].port == 9001 && e[2].host == "localhost" &&
                e[2].port == 8080;
       }},
      {{"--deploy-path", "/app/"}, [](const ServerOptions& o) { return o.deployPath == "/app"; }},
      {{"--accesslog=-", "--no-compression", "--gdb"},
       [](const ServerOptions& o) { return o.accessLog == "-" && o.noCompression && o.gdb; }},
      {{"-c", "wt_config.xml", "--approot", "/approot", "--resources-dir", "/res"},
       [](const ServerOptions& o) {
         // The short -c fills the same field as --config, which the WServer test below relies on.
         return o.wtConfig == "wt_config.xml" && o.appRoot == "/approot" &&
                o.resourcesDir == "/res";
       }},
      // HTTPS alone: no HTTP listener unless one is asked for too.
      {{"--https-port", "8443", "--ssl-certificate", "c.pem", "--ssl-private-key", "k.pem"},
       [](const ServerOptions& o) {
         // HTTPS endpoints also default to loopback, and asking only for HTTPS leaves no HTTP
         // listener at all.
         const auto e = o.httpsEndpoints();
         return o.httpEndpoints().empty() && e.size() == 1 && e[0].host == "127.0.0.1" &&
                e[0].port == 8443;
       }},
      {{"--https-listen", "0.0.0.0:1", "--http-port", "2", "--ssl-certificate", "c",
        "--ssl-private-key", "k"},
       [](const ServerOptions& o) {
         // --https-listen may be combined with --http-port, whereas --http-listen with --http-port
         // is refused in the next test.
         return o.httpEndpoints().size() == 1 && o.httpsEndpoints().size() == 1;
       }},
      {{"--static-cache-control", "no-cache"},
       [](const ServerOptions& o) { return o.staticCacheControl == "no-cache"; }},
  };
  // Each row parses into a fresh ServerOptions; when parsing throws, the row is reported once,
  // through the message, and its predicate is skipped.
  for (const auto& c : cases) {
    ServerOptions options;
    // Assigning inside the lambda carries the parsed options out of failure(), which only returns
    // the message.
    const std::string error = failure([&] { options = parseServerOptions(c.args); });
    EXPECT_EQ("", error) << joined(c.args);
    if (error.empty()) {
      EXPECT_TRUE(c.holds(options)) << joined(c.args);
    }
  }
}

// Rows pair a command line with a fragment of the message it must fail with; find() is used, so
// the full message may say more.
TEST(ServerOptions, RefusesWhatItCannotUseWithAClearMessage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--foo"}, "unrecognised option '--foo'"},
      {{"--foo=1"}, "unrecognised option '--foo'"},
      {{"-x"}, "unrecognised option '-x'"},
      {{"--docroot"}, "the required argument for option '--docroot' is missing"},
      {{"--docroot", "--threads", "2"}, "the required argument for option '--docroot' is missing"},
      {{"--http-port", "70000"}, "the argument ('70000') for option '--http-port' is invalid"},
      {{"--http-port", "8o8o"}, "the argument ('8o8o') for option '--http-port' is invalid"},
      {{"--http-port", "-1"}, "the argument ('-1') for option '--http-port' is invalid"},
      {{"--threads", "0"}, "for option '--threads' is invalid"},
      {{"--http-listen", "::1:80"}, "for option '--http-listen' is invalid"},
      {{"--http-listen", "[::1]80"}, "for option '--http-listen' is invalid"},
      {{"--deploy-path", "app"}, "for option '--deploy-path' is invalid"},
      {{"--ssl-client-verification", "maybe"}, "for option '--ssl-client-verification' is invalid"},
      {{"--docroot", "a", "--docroot", "b"},
       "option '--docroot' cannot be specified more than once"},
      {{"--gdb=yes"}, "option '--gdb' does not take any arguments"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--https-port", "8443"}, "HTTPS needs --ssl-certificate and --ssl-private-key"},
      {{"--http-listen", "127.0.0.1:1", "--http-port", "2"}, "cannot be combined"},
  };
  for (const auto& c : cases) {
    // On success failure() returns "", in which a non-empty fragment is never found, so a command
    // line that is wrongly accepted fails this check too.
    const std::string error = failure([&] { parseServerOptions(c.args); });
    EXPECT_NE(std::string::npos, error.find(c.message)) << joined(c.args) << " gave: " << error;
  }
}

// The fourth argument is the program name that the usage text is built around.
TEST(ServerOptions, HelpAndCommandLineErrorsComeWithTheUsage) {
  // A program that takes the server's options answers --help with them, and a command line it
  // cannot use with the reason and them; a file's mistake is the file's, not the usage's.
  for (const char* help : {"--help", "-h"}) {
    // Both spellings must throw a UsageException even after valid options; reaching ADD_FAILURE
    // means parsing returned normally.
    try {
      parseServerOptions({"--threads", "2", help}, "", "", "app");
      ADD_FAILURE() << help << " was taken as a configuration";
    } catch (const WServer::UsageException& e) {
      EXPECT_TRUE(e.helpRequested()) << help;
      // rfind with a start position of 0 can only match at the front, so this checks that the
      // usage begins with that line.
      EXPECT_EQ(0u, e.usage().rfind("Usage: app [options]\n", 0)) << e.usage();
    }
  }
  // An unknown option also throws a UsageException, but without help requested; its what() is the
  // bare reason, and its usage() is the same text serverUsage() builds.
  try {
    parseServerOptions({"--foo"}, "", "", "app");
    ADD_FAILURE() << "--foo was accepted";
  } catch (const WServer::UsageException& e) {
    EXPECT_FALSE(e.helpRequested());
    EXPECT_STREQ("unrecognised option '--foo'", e.what());
    EXPECT_EQ(Wt::httpd::serverUsage("app"), e.usage());
  }
  const std::string usage = Wt::httpd::serverUsage("app");
  // Each fragment ends in a space, so the option and its argument name must be followed by a
  // separator in the listing.
  for (const char* option : {"-t, --threads N ", "--docroot DIR ", "--http-address ADDRESS ",
                             "--http-port PORT ", "--http-listen HOST:PORT ", "-c, --config FILE ",
                             "--accesslog FILE ", "--deploy-path PATH ", "--https-port PORT ",
                             "--ssl-certificate FILE ", "--no-compression "})
    EXPECT_NE(std::string::npos, usage.find(option)) << option << " is not in:\n" << usage;
  // What it listens on without an address, said where the options are listed.
  EXPECT_NE(std::string::npos, usage.find("(default 127.0.0.1; 0.0.0.0 for every")) << usage;
  // An option read from a file text (the second argument, its name the third) must fail as an
  // ordinary configuration error; the UsageException handler comes first so a usage exception is
  // reported as such and not taken by the general handler.
  try {
    parseServerOptions({}, "help = true\n", "wthttpd");
    ADD_FAILURE() << "help was taken from a file";
  } catch (const WServer::UsageException&) {
    ADD_FAILURE() << "a file's option gave the usage";
  } catch (const WServer::Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("unrecognised option 'help'"));
  }
}

TEST(ServerOptions, FileFillsInWhatTheCommandLineLeavesOut) {
  // The file exercises '#' comments, blank lines, spaces around '=' or none, and a CRLF line
  // ending.
  const std::string file =
      "# the server\ndocroot = /from-file\n\nthreads=3\nno-compression = true\r\n";
  // Threads is set both in the file and on the command line, which is what shows which of the two
  // wins.
  const ServerOptions options = parseServerOptions({"--threads", "5"}, file, "wthttpd");
  EXPECT_EQ("/from-file", options.docRoot);
  EXPECT_EQ(5, options.threads);  // the command line wins
  EXPECT_TRUE(options.noCompression);

  // Errors from the file name the option and the file, using the name passed as the third
  // argument.
  EXPECT_NE(std::string::npos,
            failure([] {
              parseServerOptions({}, "bogus = 1\n", "wthttpd");
            }).find("unrecognised option 'bogus' in configuration file 'wthttpd'"));
  EXPECT_NE(std::string::npos, failure([] {
                                 parseServerOptions({}, "http-port = x\n", "wthttpd");
                               }).find("is invalid"));
}

// --- wt_config.xml ---------------------------------------------------------------------------

std::string appSettings(const std::string& inner, const std::string& location = "*") {
  // Wraps the given XML in a single application-settings element under <server>; the "*" default
  // applies the settings to every application.
  return "<server><application-settings location=\"" + location + "\">" + inner +
         "</application-settings></server>";
}

// The second argument is the application's location, matched against each application-settings
// location attribute.
TEST(ServerWtConfig, ReadsTheSettingsTheServerAndSessionsUse) {
  const struct {
    const char* row;
    std::string xml;
    std::function<bool(const WtConfig&)> holds;
  } cases[] = {
      {"defaults", "<server/>",
       [](const WtConfig& c) {
         // Defaults; sizes are in bytes, so 128 * 1024 is the 128 given in kB, and 5 * 1024 * 1024
         // the form data limit.
         return c.sessionTimeout.count() == 600 && c.serverPushTimeout.count() == 50 &&
                c.cookieTracking && c.maxRequestSize == 128 * 1024 &&
                c.maxFormDataSize == 5 * 1024 * 1024 && !c.proxy.trustAll &&
                c.proxy.proxies.empty() && c.maxSessions == 10'000 &&
                c.bootstrapTimeout.count() == 10 && c.webSockets;
       }},
      {"timeout", appSettings("<session-management><timeout>30</timeout></session-management>"),
       [](const WtConfig& c) { return c.sessionTimeout.count() == 30; }},
      {"push timeout",
       appSettings(
           "<session-management><server-push-timeout>7</server-push-timeout></session-management>"),
       [](const WtConfig& c) { return c.serverPushTimeout.count() == 7; }},
      {"URL tracking",
       appSettings("<session-management><tracking>URL</tracking></session-management>"),
       [](const WtConfig& c) { return !c.cookieTracking; }},
      {"Auto tracking",
       appSettings("<session-management><tracking> Auto </tracking></session-management>"),
       [](const WtConfig& c) { return c.cookieTracking; }},
      {"Combined tracking",
       appSettings("<session-management><tracking>Combined</tracking></session-management>"),
       [](const WtConfig& c) { return c.cookieTracking; }},
      {"max sessions",
       appSettings("<session-management><max-sessions>3</max-sessions></session-management>"),
       [](const WtConfig& c) { return c.maxSessions == 3; }},
      {"no bound on sessions",
       appSettings("<session-management><max-sessions>0</max-sessions></session-management>"),
       [](const WtConfig& c) { return c.maxSessions == 0; }},
      {"bootstrap timeout",
       appSettings(
           "<session-management><bootstrap-timeout>3</bootstrap-timeout></session-management>"),
       [](const WtConfig& c) { return c.bootstrapTimeout.count() == 3; }},
      {"sizes in kB",
       appSettings(
           "<max-request-size>2</max-request-size><max-formdata-size>10</max-formdata-size>"),
       [](const WtConfig& c) { return c.maxRequestSize == 2048 && c.maxFormDataSize == 10240; }},
      {"properties",
       appSettings("<properties><property name=\"a\">1</property><property "
                   "name=\"b\"></property></properties>"),
       [](const WtConfig& c) {
         // An empty property element reads as an empty string; at() throws if a name is absent,
         // outside failure(), so a missing property ends the test as an error.
         return c.properties.at("a") == "1" && c.properties.at("b").empty();
       }},
      {"reverse proxy", appSettings("<behind-reverse-proxy>true</behind-reverse-proxy>"),
       [](const WtConfig& c) { return c.proxy.trustAll; }},
      {"trusted proxies",
       appSettings("<trusted-proxy-config><original-ip-header>X-Real-IP</original-ip-header>"
                   "<trusted-proxies><proxy>10.0.0.0/8</proxy><proxy>::1</proxy></trusted-proxies>"
                   "</trusted-proxy-config>"),
       [](const WtConfig& c) {
         // Trusted proxies are kept as text, in document order, whether an address or a range.
         return c.proxy.originalIpHeader == "X-Real-IP" &&
                c.proxy.proxies == std::vector<std::string>{"10.0.0.0/8", "::1"};
       }},
      // The application's own location overrides "*"; another application's is ignored.
      {"by location",
       "<server><application-settings location=\"/other\"><session-management><timeout>1</timeout>"
       "</session-management></application-settings>"
       "<application-settings location=\"/srv/app.wt\"><session-management><timeout>20</timeout>"
       "</session-management></application-settings>"
       "<application-settings location=\"*\"><session-management><timeout>10</timeout>"
       "<tracking>URL</tracking></session-management></application-settings></server>",
       [](const WtConfig& c) { return c.sessionTimeout.count() == 20 && !c.cookieTracking; }},
  };
  // Every row is read as the application at "/srv/app.wt": in the "by location" row its own block
  // sets the timeout to 20, the "*" block still supplies URL tracking, and the "/other" block is
  // ignored.
  for (const auto& c : cases) {
    WtConfig config;
    const std::string error =
        failure([&] { config = parseWtConfig(c.xml, "/srv/app.wt", "wt_config.xml"); });
    EXPECT_EQ("", error) << c.row;
    if (error.empty()) {
      EXPECT_TRUE(c.holds(config)) << c.row;
    }
  }
}

// Rows pair broken XML or values with a fragment of the message they must raise.
TEST(ServerWtConfig, RefusesWhatItCannotUse) {
  const struct {
    const char* row;
    std::string xml;
    const char* message;
  } cases[] = {
      {"not XML", "<server><application-settings",
       "cannot parse configuration file 'wt_config.xml'"},
      {"no server", "<config/>", "has no <server> element"},
      {"bad timeout",
       appSettings("<session-management><timeout>soon</timeout></session-management>"),
       "bad value 'soon' for <timeout>"},
      {"bad tracking",
       appSettings("<session-management><tracking>Cookies</tracking></session-management>"),
       "bad value 'Cookies' for <tracking>"},
      {"bad max sessions",
       appSettings("<session-management><max-sessions>-1</max-sessions></session-management>"),
       "bad value '-1' for <max-sessions>"},
      {"bad size", appSettings("<max-request-size>-4</max-request-size>"),
       "bad value '-4' for <max-request-size>"},
      {"nameless property", appSettings("<properties><property>1</property></properties>"),
       "without a name"},
  };
  for (const auto& c : cases) {
    // The location is empty here, so only the "*" block, or the document's shape, can raise the
    // errors.
    const std::string error = failure([&] { parseWtConfig(c.xml, "", "wt_config.xml"); });
    EXPECT_NE(std::string::npos, error.find(c.message)) << c.row << " gave: " << error;
  }
}

// --- through WServer ---------------------------------------------------------------------------

void configure(WServer& server, std::vector<std::string> args,
               const std::string& file = std::string()) {
  // Pointers into the by-value copy of args, which outlives the call; no null pointer is appended
  // after the last argument.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // argv[0] is the program name, as in a real main(); the third argument names a server options
  // file to read.
  server.setServerConfiguration(static_cast<int>(argv.size()), argv.data(), file);
}

// The files exist in a temporary directory and are read only because the command line and the call
// name them.
TEST(ServerConfiguration, ReadsFilesNamedByTheProgramOnly) {
  servertest::TempDir dir;
  const auto wtConfig =
      dir.write("wt_config.xml",
                appSettings("<properties><property name=\"docRoot\">/from-property</property>"
                            "<property name=\"colour\">blue</property></properties>"));
  const auto httpd = dir.write("wthttpd", "approot = /app\nhttp-port = 9090\n");

  WServer server("prog");
  // --config names the XML settings file, and the last argument names the server options file with
  // approot and http-port.
  configure(server, {"prog", "--config", wtConfig.string()}, httpd.string());
  std::string value;
  EXPECT_TRUE(server.readConfigurationProperty("colour", value));
  EXPECT_EQ("blue", value);
  EXPECT_FALSE(server.readConfigurationProperty("size", value));
  // The approot "/app" comes back with a trailing slash.
  EXPECT_EQ("/app/", server.appRoot());
  EXPECT_EQ("/from-property", server.docRoot());  // no --docroot: the property counts
  EXPECT_EQ(9090, server.httpPort());

  // A path in the temporary directory that is never written, so every read of it fails.
  const std::string missing = (dir.path() / "missing.xml").string();
  // A missing file named by -c and one named as the server options file give different messages,
  // so the error tells which file failed.
  EXPECT_NE(std::string::npos, failure([&] {
                                 configure(server, {"prog", "-c", missing});
                               }).find("cannot read configuration file"));
  EXPECT_NE(std::string::npos, failure([&] {
                                 configure(server, {"prog"}, missing);
                               }).find("cannot read server configuration file"));
  // A WServer built with an unreadable configuration path throws, and its message contains that
  // path.
  EXPECT_NE(std::string::npos, failure([&] { WServer bad("prog", missing); }).find(missing));
}

TEST(ServerConfiguration, RefusesEntryPointTypesItDoesNotServe) {
  // The type is checked first: no creator is needed to be refused.
  WServer server;
  // A null creator is passed each time: WidgetSet and StaticResource are refused for their type,
  // and only an Application is refused for the missing creator.
  EXPECT_NE(std::string::npos, failure([&] {
                                 server.addEntryPoint(Wt::EntryPointType::WidgetSet, nullptr, "/w");
                               }).find("WidgetSet entry points are not supported"));
  EXPECT_NE(std::string::npos, failure([&] {
                                 server.addEntryPoint(Wt::EntryPointType::StaticResource, nullptr,
                                                      "/s");
                               }).find("use addResource()"));
  EXPECT_NE(std::string::npos, failure([&] {
                                 server.addEntryPoint(Wt::EntryPointType::Application, nullptr,
                                                      "/a");
                               }).find("needs an application creator"));
  EXPECT_NE(std::string::npos, failure([&] {
                                 // An empty shared_ptr is refused as a missing resource.
                                 server.addResource(std::shared_ptr<Wt::WResource>(), "/r");
                               }).find("needs a resource"));
}

}  // namespace
