// Sections: values | option table | command line and file | wt_config.xml | public functions
#include "http/server/Options.h"

#include <Wt/WServer.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string_view>

#include "http/detail/HeaderText.h"
#include "http/server/WtConfig.h"

namespace Wt::httpd {

namespace {

using Exception = WServer::Exception;

// Thrown by a setter; turned into a message that names the option.
struct BadValue {};

// Parses the whole text as one decimal number within [low, high], or throws BadValue.
// std::from_chars takes no leading '+' or whitespace, and it stops at the first character that is
// not a digit, so "12x" leaves p short of end and is refused. A minus sign fails for an unsigned
// Int.
template <typename Int>
Int parseInteger(const std::string& text, Int low, Int high) {
  Int value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end || value < low || value > high)
    throw BadValue{};
  return value;
}

// Case-insensitive: "Yes" and "OFF" are accepted. Anything outside the two lists throws BadValue,
// so a typo is reported and never read as false.
bool parseBool(const std::string& text) {
  for (const char* yes : {"1", "true", "yes", "on"})
    if (Http::detail::equalsIgnoreCase(text, yes)) return true;
  for (const char* no : {"0", "false", "no", "off"})
    if (Http::detail::equalsIgnoreCase(text, no)) return false;
  throw BadValue{};
}

// The full range is allowed, including 0, which the usage text describes as any free port.
unsigned short parsePort(const std::string& text) {
  return parseInteger<unsigned short>(text, 0, 65535);
}

// "host:port", "[v6]:port", "host" (the default port) or ":port" (every IPv4 address).
ListenAddress parseListen(const std::string& text, unsigned short defaultPort) {
  // The port falls back to defaultPort when the text names none. Traced cases: "[::1]:9000" gives
  // host ::1 and port 9000; "[::1]" gives the default port; "[]" and "[::1]x" are refused;
  // "[::1]:" is refused by parsePort.
  ListenAddress address;
  address.port = defaultPort;
  std::string_view rest = text;
  if (rest.starts_with('[')) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos || close == 1) throw BadValue{};
    address.host = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') throw BadValue{};
      address.port = parsePort(std::string(rest.substr(1)));
    }
    return address;
  }
  // rfind splits at the last colon. "::1:80" therefore leaves "::1" as the host, which still holds
  // a colon and is refused below.
  const auto colon = rest.rfind(':');
  if (colon == std::string_view::npos) {
    address.host = std::string(rest);
  } else {
    address.host = std::string(rest.substr(0, colon));
    if (address.host.find(':') != std::string::npos) throw BadValue{};  // IPv6 needs brackets
    address.port = parsePort(std::string(rest.substr(colon + 1)));
  }
  // The empty text has no host and no colon, so it is refused. ":8080" has a colon, so its empty
  // host becomes every IPv4 address.
  if (address.host.empty() && colon == std::string_view::npos) throw BadValue{};
  if (address.host.empty()) address.host = "0.0.0.0";
  return address;
}

// A leading '/' is required here, unlike in normaliseMountPath, which adds one. Trailing slashes
// are then dropped, so "/app/" becomes "/app".
std::string parseMountPath(const std::string& text) {
  if (text.empty() || text.front() != '/') throw BadValue{};
  return normaliseMountPath(text);
}

enum class Kind {
  Value,     // takes exactly one value; given once
  Repeated,  // takes one value each time; may be given again
  Flag       // takes no value
};

// One command-line option or file option. set throws BadValue for a value it refuses, and the
// caller turns that into a message naming the option.
struct Option {
  const char* name;
  char shortName;  // 0 when it has none
  Kind kind;
  const char* value;  // what the usage calls its value (nullptr for a flag)
  const char* help;   // what the usage says it does
  std::function<void(ServerOptions&, const std::string&)> set;
};

// Built once on first use. Its order is the order of the usage text. Pointers into it identify
// options in the sets used by apply, so the entries must not move.
const std::vector<Option>& optionTable() {
  static const std::vector<Option> table = {
      // General options.
      {"help", 'h', Kind::Flag, nullptr, "print this text and exit",
       [](ServerOptions& o, const std::string&) { o.help = true; }},
      {"threads", 't', Kind::Value, "N", "worker threads (default 10; -1 for the default)",
       [](ServerOptions& o, const std::string& v) {
         // -1 stands for the default of 10 threads. 0 is refused separately because it falls
         // inside the parsed range.
         const int n = parseInteger<int>(v, -1, 1024);
         if (n == 0) throw BadValue{};
         o.threads = n == -1 ? 10 : n;
       }},
      {"servername", 0, Kind::Value, "NAME", "the server's name",
       [](ServerOptions& o, const std::string& v) { o.serverName = v; }},
      {"docroot", 0, Kind::Value, "DIR",
       "the folder of static files (\"DIR;/a,/b\": /a and /b are always static)",
       [](ServerOptions& o, const std::string& v) {
         // "DIR;/a,/b" gives docRoot "DIR" and static paths "/a" and "/b". Without ';', substr
         // takes the whole value and the list stays empty. The list is cleared first so each
         // setting replaces it.
         const auto semicolon = v.find(';');
         o.docRoot = v.substr(0, semicolon);
         o.staticPaths.clear();
         if (semicolon == std::string::npos) return;
         for (const std::string_view item :
              Http::detail::splitList(std::string_view(v).substr(semicolon + 1)))
           o.staticPaths.push_back(parseMountPath(std::string(item)));
       }},
      {"resources-dir", 0, Kind::Value, "DIR", "where the toolkit's own resources are",
       [](ServerOptions& o, const std::string& v) { o.resourcesDir = v; }},
      {"approot", 0, Kind::Value, "DIR", "the application root (the configuration files' folder)",
       [](ServerOptions& o, const std::string& v) { o.appRoot = v; }},
      {"errroot", 0, Kind::Value, "DIR", "the folder of error pages (accepted, not used)",
       [](ServerOptions& o, const std::string& v) { o.errRoot = v; }},
      {"accesslog", 0, Kind::Value, "FILE", "the access log, \"-\" for standard output",
       [](ServerOptions& o, const std::string& v) { o.accessLog = v; }},
      {"no-compression", 0, Kind::Flag, nullptr, "accepted (answers are not compressed anyway)",
       [](ServerOptions& o, const std::string&) { o.noCompression = true; }},
      {"deploy-path", 0, Kind::Value, "PATH", "the path the application is deployed at (default /)",
       [](ServerOptions& o, const std::string& v) { o.deployPath = parseMountPath(v); }},
      {"session-id-prefix", 0, Kind::Value, "PREFIX",
       "a prefix for session ids (accepted, not used)",
       [](ServerOptions& o, const std::string& v) { o.sessionIdPrefix = v; }},
      {"pid-file", 'p', Kind::Value, "FILE", "write the process id to FILE",
       [](ServerOptions& o, const std::string& v) { o.pidFile = v; }},
      {"config", 'c', Kind::Value, "FILE", "the wt_config.xml to read",
       [](ServerOptions& o, const std::string& v) { o.wtConfig = v; }},
      {"max-memory-request-size", 0, Kind::Value, "BYTES",
       "requests larger are spooled to disk (accepted, not used)",
       [](ServerOptions& o, const std::string& v) {
         // The whole size_t range is accepted, with no kilobyte scaling as in the wt_config.xml
         // sizes.
         o.maxMemoryRequestSize =
             parseInteger<std::size_t>(v, 0, std::numeric_limits<std::size_t>::max());
       }},
      {"gdb", 0, Kind::Flag, nullptr, "accepted, not used",
       [](ServerOptions& o, const std::string&) { o.gdb = true; }},
      {"static-cache-control", 0, Kind::Value, "VALUE",
       "the Cache-Control of static files (default max-age=3600)",
       [](ServerOptions& o, const std::string& v) {
         // The value is sent out as a header value, so text with a control character is refused
         // here rather than when answering.
         if (Http::detail::hasControlCharacter(v)) throw BadValue{};
         o.staticCacheControl = v;
       }},
      // HTTP.
      {"http-listen", 0, Kind::Repeated, "HOST:PORT",
       "listen for HTTP there (repeatable; instead of --http-address and --http-port)",
       [](ServerOptions& o, const std::string& v) {
         // Each occurrence adds one endpoint, and a text without a port gets 8080.
         o.httpListen.push_back(parseListen(v, 8080));
       }},
      {"http-address", 0, Kind::Value, "ADDRESS",
       "the address to listen on for HTTP (default 127.0.0.1; 0.0.0.0 for every interface)",
       [](ServerOptions& o, const std::string& v) {
         // The Given flag marks an explicit choice. httpEndpoints and the conflict check with
         // --http-listen read it, so the port setter sets it too.
         if (v.empty()) throw BadValue{};
         o.httpAddress = v;
         o.httpAddressGiven = true;
       }},
      {"http-port", 0, Kind::Value, "PORT", "the HTTP port (default 8080; 0 for any free port)",
       [](ServerOptions& o, const std::string& v) {
         o.httpPort = parsePort(v);
         o.httpAddressGiven = true;
       }},
      // HTTPS.
      {"https-listen", 0, Kind::Repeated, "HOST:PORT", "listen for HTTPS there (repeatable)",
       [](ServerOptions& o, const std::string& v) {
         // Same as --http-listen, but the default port is 8443.
         o.httpsListen.push_back(parseListen(v, 8443));
       }},
      {"https-address", 0, Kind::Value, "ADDRESS",
       "the address to listen on for HTTPS (default 127.0.0.1; 0.0.0.0 for every interface)",
       [](ServerOptions& o, const std::string& v) {
         // Setting the HTTPS address or port is what turns HTTPS on in httpsEndpoints.
         if (v.empty()) throw BadValue{};
         o.httpsAddress = v;
         o.httpsAddressGiven = true;
       }},
      {"https-port", 0, Kind::Value, "PORT", "the HTTPS port (default 8443)",
       [](ServerOptions& o, const std::string& v) {
         o.httpsPort = parsePort(v);
         o.httpsAddressGiven = true;
       }},
      {"ssl-certificate", 0, Kind::Value, "FILE", "the server's certificate chain (PEM)",
       [](ServerOptions& o, const std::string& v) { o.sslCertificate = v; }},
      {"ssl-private-key", 0, Kind::Value, "FILE", "the server's private key (PEM)",
       [](ServerOptions& o, const std::string& v) { o.sslPrivateKey = v; }},
      {"ssl-tmp-dh", 0, Kind::Value, "FILE", "Diffie-Hellman parameters (PEM)",
       [](ServerOptions& o, const std::string& v) { o.sslTmpDh = v; }},
      {"ssl-enable-v3", 0, Kind::Flag, nullptr, "accepted, not used (TLS 1.2 or later only)",
       [](ServerOptions&, const std::string&) {}},  // never: TLS 1.2+
      {"ssl-client-verification", 0, Kind::Value, "MODE",
       "none, optional or required (default none)",
       [](ServerOptions& o, const std::string& v) {
         // The check is case-sensitive: only these three lower-case words are accepted.
         if (v != "none" && v != "optional" && v != "required") throw BadValue{};
         o.sslClientVerification = v;
       }},
      {"ssl-verify-depth", 0, Kind::Value, "N",
       "how deep a client's certificate chain may be (default 1)",
       [](ServerOptions& o, const std::string& v) {
         o.sslVerifyDepth = parseInteger<int>(v, 0, 100);
       }},
      {"ssl-ca-certificates", 0, Kind::Value, "FILE",
       "the authorities that client certificates are checked against",
       [](ServerOptions& o, const std::string& v) { o.sslCaCertificates = v; }},
      {"ssl-cipherlist", 0, Kind::Value, "LIST", "the OpenSSL cipher list",
       [](ServerOptions& o, const std::string& v) { o.sslCipherList = v; }},
      {"ssl-prefer-server-ciphers", 0, Kind::Value, "BOOL",
       "prefer the server's cipher order (default false)",
       [](ServerOptions& o, const std::string& v) { o.sslPreferServerCiphers = parseBool(v); }},
  };
  return table;
}

// Linear, case-sensitive match on the long name; nullptr when unknown.
const Option* findOption(std::string_view name) {
  for (const Option& option : optionTable())
    if (name == option.name) return &option;
  return nullptr;
}

// The shortName check keeps an argument like "-" followed by a NUL byte from matching an option
// that has no short name.
const Option* findShortOption(char name) {
  for (const Option& option : optionTable())
    if (option.shortName != 0 && option.shortName == name) return &option;
  return nullptr;
}

// One option as given: which, its value, and how to name it in a message.
struct Given {
  // Never null once pushed, because both scanners throw for unknown names.
  const Option* option;
  std::optional<std::string> value;
  std::string spelling;  // "--docroot", "-t" or "docroot"
};

std::vector<Given> scanCommandLine(const std::vector<std::string>& args) {
  std::vector<Given> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    Given g{nullptr, std::nullopt, {}};
    // "--" alone fails both tests and is reported as an unexpected argument.
    if (arg.starts_with("--") && arg.size() > 2) {
      const auto equals = arg.find('=');
      // "--threads=4" has '=' at index 9, so the name is substr(2, 7), "threads", and the value is
      // "4". Without '=', the rest of the argument is the name.
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      g.spelling = "--" + name;
      g.option = findOption(name);
      if (!g.option) throw Exception("unrecognised option '" + g.spelling + "'");
      if (equals != std::string::npos) g.value = arg.substr(equals + 1);
    } else if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
      g.spelling = arg.substr(0, 2);
      g.option = findShortOption(arg[1]);
      if (!g.option) throw Exception("unrecognised option '" + g.spelling + "'");
      // Both "-t4" and "-t=4" give the value "4". Trailing characters after a flag, as in "-hx",
      // become a value and are refused below.
      if (arg.size() > 2) g.value = arg.substr(arg[2] == '=' ? 3 : 2);
    } else {
      throw Exception("unexpected argument '" + arg + "'");
    }
    if (g.option->kind == Kind::Flag) {
      if (g.value) throw Exception("option '" + g.spelling + "' does not take any arguments");
    } else if (!g.value) {
      // The next argument is taken as the value unless it starts with "--". So "-t -1" works: "-1"
      // is consumed as the thread count.
      if (i + 1 < args.size() && !args[i + 1].starts_with("--"))
        g.value = args[++i];
      else
        throw Exception("the required argument for option '" + g.spelling + "' is missing");
    }
    given.push_back(std::move(g));
  }
  return given;
}

// `name = value` lines; '#' starts a comment line; blank lines are skipped.
std::vector<Given> scanFile(const std::string& text, const std::string& fileName) {
  std::vector<Given> given;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  const std::string where = " in configuration file '" + fileName + "'";
  while (std::getline(lines, line)) {
    ++number;
    // Drops the CR of CRLF line endings, since the file is read in binary mode.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = Http::detail::trimWhitespace(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // With no '=', the whole trimmed line is the name. Such a line is then valid only for a flag.
    const auto equals = trimmed.find('=');
    const std::string name(Http::detail::trimWhitespace(trimmed.substr(0, equals)));
    Given g{findOption(name), std::nullopt, name};
    // help is refused in a file and reported as an unrecognised option.
    if (g.option && std::string_view(g.option->name) == "help") g.option = nullptr;  // a shell's
    if (!g.option) throw Exception("unrecognised option '" + name + "'" + where);
    if (equals != std::string_view::npos)
      g.value = std::string(Http::detail::trimWhitespace(trimmed.substr(equals + 1)));
    // A flag may carry a boolean in a file. "gdb = false" skips the line, so it is neither set nor
    // counted as given. "gdb", "gdb =" and "gdb = yes" set it.
    if (g.option->kind == Kind::Flag) {
      if (g.value && !g.value->empty()) {
        try {
          if (!parseBool(*g.value)) continue;
        } catch (const BadValue&) {
          throw Exception("the argument ('" + *g.value + "') for option '" + name + "' is invalid" +
                          where);
        }
      }
      g.value.reset();
    } else if (!g.value) {
      throw Exception("the required argument for option '" + name + "' is missing" + where +
                      " (line " + std::to_string(number) + ")");
    }
    given.push_back(std::move(g));
  }
  return given;
}

// seen holds the options set by earlier sources, so the command line (applied first) wins. Those
// entries are skipped before the duplicate check, so a file repeating a command-line option twice
// is not an error. Only options of the Repeated kind may appear twice within one source.
void apply(ServerOptions& options, const std::vector<Given>& given, std::set<const Option*>& seen) {
  std::set<const Option*> here;
  for (const Given& g : given) {
    if (seen.count(g.option)) continue;  // the command line set it already
    if (!here.insert(g.option).second && g.option->kind != Kind::Repeated)
      throw Exception("option '" + g.spelling + "' cannot be specified more than once");
    try {
      // Flags always get the empty string.
      g.option->set(options, g.value ? *g.value : std::string());
    } catch (const BadValue&) {
      throw Exception("the argument ('" + g.value.value_or("") + "') for option '" + g.spelling +
                      "' is invalid");
    }
  }
  // Merged only after the loop, so the options of this source are skipped by later sources, not
  // within this one.
  seen.merge(here);
}

// --- wt_config.xml ---------------------------------------------------------------------------

// The element's trimmed text as parse reads it; a BadValue names the element and the file.
template <typename Parse>
auto xmlValue(const pugi::xml_node& node, const char* name, const std::string& fileName,
              Parse parse) {
  // pugixml's child_value gives the element's first text; it is trimmed before parsing.
  const std::string text(Http::detail::trimWhitespace(node.child_value()));
  try {
    return parse(text);
  } catch (const BadValue&) {
    throw Exception("bad value '" + text + "' for <" + name + "> in '" + fileName + "'");
  }
}

std::size_t kilobytes(const pugi::xml_node& node, const char* name, const std::string& fileName) {
  return xmlValue(node, name, fileName, [](const std::string& text) {
    // The bound is max/1024 so the multiplication cannot overflow. For example, "64" becomes 65536
    // bytes.
    return parseInteger<std::size_t>(text, 0, std::numeric_limits<std::size_t>::max() / 1024) *
           1024;
  });
}

std::chrono::seconds seconds(const pugi::xml_node& node, const char* name,
                             const std::string& fileName) {
  return xmlValue(node, name, fileName, [](const std::string& text) {
    // Accepts -1 up to about a hundred years.
    return std::chrono::seconds(parseInteger<long long>(text, -1, 100LL * 365 * 24 * 3600));
  });
}

bool boolean(const pugi::xml_node& node, const char* name, const std::string& fileName) {
  return xmlValue(node, name, fileName, parseBool);
}

// Only elements that are present overwrite fields. This is what lets a section for one application
// refine the "*" section applied before it.
void applySettings(WtConfig& config, const pugi::xml_node& app, const std::string& fileName) {
  WtConfig& s = config;
  if (const auto session = app.child("session-management")) {
    if (const auto node = session.child("timeout"))
      s.sessionTimeout = seconds(node, "timeout", fileName);
    if (const auto node = session.child("server-push-timeout"))
      s.serverPushTimeout = seconds(node, "server-push-timeout", fileName);
    if (const auto node = session.child("bootstrap-timeout"))
      s.bootstrapTimeout = seconds(node, "bootstrap-timeout", fileName);
    if (const auto node = session.child("max-sessions"))
      s.maxSessions = xmlValue(node, "max-sessions", fileName, [](const std::string& text) {
        return parseInteger<std::size_t>(text, 0, std::numeric_limits<std::size_t>::max());
      });
    if (const auto node = session.child("tracking")) {
      const std::string tracking(Http::detail::trimWhitespace(node.child_value()));
      // The match is case-sensitive: URL turns cookie tracking off, Auto and Combined turn it on.
      if (tracking == "URL")
        s.cookieTracking = false;
      else if (tracking == "Auto" || tracking == "Combined")
        s.cookieTracking = true;
      else
        throw Exception("bad value '" + tracking + "' for <tracking> in '" + fileName +
                        "' (Auto, URL or Combined)");
    }
  }
  if (const auto node = app.child("max-request-size"))
    s.maxRequestSize = kilobytes(node, "max-request-size", fileName);
  if (const auto node = app.child("max-formdata-size"))
    s.maxFormDataSize = kilobytes(node, "max-formdata-size", fileName);
  if (const auto node = app.child("web-sockets"))
    s.webSockets = boolean(node, "web-sockets", fileName);
  if (const auto node = app.child("behind-reverse-proxy"))
    config.proxy.trustAll = boolean(node, "behind-reverse-proxy", fileName);
  if (const auto trusted = app.child("trusted-proxy-config")) {
    if (const auto header = trusted.child("original-ip-header")) {
      const std::string name(Http::detail::trimWhitespace(header.child_value()));
      // The header name must be a token; otherwise the file is refused.
      if (!Http::detail::isToken(name))
        throw Exception("bad value '" + name + "' for <original-ip-header> in '" + fileName + "'");
      config.proxy.originalIpHeader = name;
    }
    // Cleared whenever trusted-proxy-config appears, even with no trusted-proxies child. A later
    // section therefore replaces the earlier list instead of adding to it. Blank entries are
    // skipped.
    config.proxy.proxies.clear();
    for (const auto proxy : trusted.child("trusted-proxies").children("proxy")) {
      const std::string address(Http::detail::trimWhitespace(proxy.child_value()));
      if (!address.empty()) config.proxy.proxies.push_back(address);
    }
  }
  if (const auto properties = app.child("properties")) {
    for (const auto property : properties.children("property")) {
      const std::string name = property.attribute("name").value();
      if (name.empty()) throw Exception("a <property> without a name in '" + fileName + "'");
      // The value is kept untrimmed, unlike the other settings. A repeated name keeps the last
      // value.
      s.properties[name] = property.child_value();
    }
  }
}

}  // namespace

std::vector<ListenAddress> ServerOptions::httpEndpoints() const {
  // An explicit list wins. When HTTPS was asked for and no HTTP address or port was given, there
  // is no HTTP endpoint. For example, "--https-port 9443" alone serves HTTPS only, while no
  // options at all give one HTTP endpoint from the defaults.
  if (!httpListen.empty()) return httpListen;
  const bool httpsOnly = !httpsListen.empty() || httpsAddressGiven;
  if (httpsOnly && !httpAddressGiven) return {};
  return {ListenAddress{httpAddress, httpPort}};
}

std::vector<ListenAddress> ServerOptions::httpsEndpoints() const {
  // HTTPS is served only when a listen entry, an address or a port asks for it.
  if (!httpsListen.empty()) return httpsListen;
  if (!httpsAddressGiven) return {};
  return {ListenAddress{httpsAddress, httpsPort}};
}

ServerOptions parseServerOptions(const std::vector<std::string>& args, const std::string& fileText,
                                 const std::string& fileName, const std::string& programName) {
  ServerOptions options;
  std::set<const Option*> seen;
  const auto usageError = [&programName](const std::string& what) {
    return WServer::UsageException(what, serverUsage(programName), false);
  };
  // The command line comes first so that seen lets it override the file. Its errors become a usage
  // error that carries the usage text.
  try {
    apply(options, scanCommandLine(args), seen);
  } catch (const Exception& e) {
    throw usageError(e.what());
  }
  // Checked before the file is read, so help works even with a broken configuration file.
  if (options.help) throw WServer::UsageException("", serverUsage(programName), true);
  // Empty text means there is no file. File errors stay plain Exceptions, without the usage text.
  if (!fileText.empty()) apply(options, scanFile(fileText, fileName), seen);

  // Checked after both sources, so a listen entry from the file also conflicts with a port given
  // on the command line.
  if (!options.httpListen.empty() && options.httpAddressGiven)
    throw usageError("--http-listen cannot be combined with --http-address or --http-port");
  if (!options.httpsListen.empty() && options.httpsAddressGiven)
    throw usageError("--https-listen cannot be combined with --https-address or --https-port");
  // Reported as a plain Exception, not as a usage error.
  if (!options.httpsEndpoints().empty() &&
      (options.sslCertificate.empty() || options.sslPrivateKey.empty()))
    throw Exception("HTTPS needs --ssl-certificate and --ssl-private-key");
  return options;
}

WtConfig parseWtConfig(const std::string& xml, const std::string& applicationPath,
                       const std::string& fileName) {
  pugi::xml_document document;
  // A parse failure reports pugixml's description and the byte offset.
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed)
    throw Exception("cannot parse configuration file '" + fileName + "': " + parsed.description() +
                    " at offset " + std::to_string(parsed.offset));
  const pugi::xml_node server = document.child("server");
  if (!server) throw Exception("configuration file '" + fileName + "' has no <server> element");

  WtConfig config;
  // Settings for every application first, then those for this one.
  for (const auto app : server.children("application-settings"))
    if (std::string_view(app.attribute("location").value()) == "*")
      applySettings(config, app, fileName);
  // The location must match applicationPath exactly. Several matching sections apply in document
  // order, later ones overriding earlier ones.
  if (!applicationPath.empty())
    for (const auto app : server.children("application-settings"))
      if (app.attribute("location").value() == applicationPath)
        applySettings(config, app, fileName);
  return config;
}

std::string readConfigurationFile(const std::string& path, const char* what) {
  // Binary mode keeps the bytes unchanged; scanFile strips the CRs itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception(std::string("cannot read ") + what + " '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  // bad() catches a read error during the copy, which the opening check cannot see.
  if (in.bad()) throw Exception(std::string("cannot read ") + what + " '" + path + "'");
  return text.str();
}

std::string serverUsage(const std::string& programName) {
  constexpr std::size_t column = 32;  // where the descriptions start
  std::string text = "Usage: " + (programName.empty() ? std::string("server") : programName) +
                     " [options]\n\nOptions:\n";
  for (const Option& option : optionTable()) {
    std::string left =
        option.shortName ? std::string("  -") + option.shortName + ", --" : std::string("      --");
    left += option.name;
    if (option.value) left += std::string(" ") + option.value;
    // The option is padded to column 32 when at least two spaces remain. Otherwise the help starts
    // on the next line, indented to column 32. For example, "  -t, --threads N" has 17 characters
    // and gets 15 spaces, while "      --max-memory-request-size BYTES" has 37 and wraps.
    left += left.size() + 2 <= column ? std::string(column - left.size(), ' ')
                                      : "\n" + std::string(column, ' ');
    text += left + option.help + "\n";
  }
  text +=
      "\nA server configuration file takes the same options (but help) as `name = value`\n"
      "lines, without the dashes; the command line wins.\n";
  return text;
}

// Adds a missing leading '/' and drops trailing slashes but keeps a lone "/". For example, ""
// becomes "/", "a//" becomes "/a", and "///" becomes "/".
std::string normaliseMountPath(const std::string& path) {
  std::string normal = path;
  if (normal.empty() || normal.front() != '/') normal.insert(normal.begin(), '/');
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace Wt::httpd
