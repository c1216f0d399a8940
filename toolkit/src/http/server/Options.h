// The built-in httpd options (command line and `name = value` file), and the limits and
// time-outs the connections apply. Standard headers only, so that tests can include it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Wt::httpd {

/// Where to listen: a host (an IP address, a name, or "" for all IPv4 addresses) and a port.
struct ListenAddress {
  std::string host;         ///< as given, without the brackets of an IPv6 address
  unsigned short port = 0;  ///< 0: any free port
};

/// Limits and time-outs of a connection (and one of the sessions' events). Tests shorten them
/// through ServerAccess.
struct ConnectionLimits {
  std::size_t headerLimit = 32 * 1024;                 ///< request line and headers, bytes
  std::chrono::milliseconds headerTimeout{30'000};     ///< to receive a whole head (and idle)
  std::chrono::milliseconds bodyTimeout{30'000};       ///< without any body byte arriving
  std::chrono::milliseconds writeTimeout{30'000};      ///< without any byte leaving
  std::chrono::milliseconds handshakeTimeout{10'000};  ///< TLS handshake
  std::chrono::milliseconds lingerTimeout{2'000};      ///< draining before a close
  std::size_t lingerLimit = 1024 * 1024;               ///< bytes drained before a close
  std::size_t pipelineLimit = 64 * 1024;               ///< bytes read ahead while answering
  std::chrono::milliseconds stopGrace{5'000};          ///< for what stop() can stop
  std::chrono::milliseconds goingAwayWait{1'000};      ///< a WebSocket's peer, at stop()
  std::chrono::milliseconds earlyEventWait{5'000};     ///< an event ahead of its predecessors
  std::size_t spooledFiles = 1000;                     ///< upload files one session keeps
  /// Upload bytes one session keeps; 0: 1 GiB, or twice max-request-size when that is more.
  std::uint64_t spooledBytes = 0;
};

/// The built-in httpd options.
struct ServerOptions {
  bool help = false;                     ///< -h, --help (the command line only)
  int threads = 10;                      ///< -t, --threads (-1: the default)
  std::string serverName;                ///< --servername
  std::string docRoot;                   ///< --docroot, without its static paths
  std::vector<std::string> staticPaths;  ///< --docroot "dir;/a,/b": always static
  std::string resourcesDir;              ///< --resources-dir
  std::string appRoot;                   ///< --approot
  std::string errRoot;                   ///< --errroot (accepted, not used)
  std::string accessLog;                 ///< --accesslog: a file, "-" for stdout, "" for none
  bool noCompression = false;            ///< --no-compression (nothing is compressed anyway)
  std::string deployPath = "/";          ///< --deploy-path
  std::string sessionIdPrefix;           ///< --session-id-prefix (accepted, not used)
  std::string pidFile;                   ///< -p, --pid-file
  std::string wtConfig;                  ///< -c, --config: the wt_config.xml to read
  std::size_t maxMemoryRequestSize = 128 * 1024;    ///< --max-memory-request-size (not used)
  bool gdb = false;                                 ///< --gdb (accepted, not used)
  std::string staticCacheControl = "max-age=3600";  ///< --static-cache-control

  std::vector<ListenAddress> httpListen;  ///< --http-listen (repeatable)
  // Loopback unless told otherwise, as development servers do: a program run to try it out
  // is not reachable from the network. Every interface is asked for by name (0.0.0.0).
  std::string httpAddress = "127.0.0.1";  ///< --http-address
  unsigned short httpPort = 8080;         ///< --http-port
  bool httpAddressGiven = false;          ///< --http-address or --http-port was given

  std::vector<ListenAddress> httpsListen;      ///< --https-listen (repeatable)
  std::string httpsAddress = "127.0.0.1";      ///< --https-address (loopback, as HTTP's)
  unsigned short httpsPort = 8443;             ///< --https-port
  bool httpsAddressGiven = false;              ///< --https-address or --https-port was given
  std::string sslCertificate;                  ///< --ssl-certificate (a PEM chain file)
  std::string sslPrivateKey;                   ///< --ssl-private-key (a PEM file)
  std::string sslTmpDh;                        ///< --ssl-tmp-dh (PEM Diffie-Hellman parameters)
  std::string sslClientVerification = "none";  ///< --ssl-client-verification
  int sslVerifyDepth = 1;                      ///< --ssl-verify-depth
  std::string sslCaCertificates;               ///< --ssl-ca-certificates
  std::string sslCipherList;                   ///< --ssl-cipherlist
  bool sslPreferServerCiphers = false;         ///< --ssl-prefer-server-ciphers

  /// Where to listen for HTTP (empty when only HTTPS was asked for).
  std::vector<ListenAddress> httpEndpoints() const;
  /// Where to listen for HTTPS (empty when HTTPS was not asked for).
  std::vector<ListenAddress> httpsEndpoints() const;
};

/// Parses the command line arguments (without the program name) and the text of a server
/// configuration file ("" for none) into options; the command line wins. Throws
/// WServer::UsageException for -h, --help and for a command line it cannot use (naming the
/// option), WServer::Exception for a file it cannot use.
ServerOptions parseServerOptions(const std::vector<std::string>& args,
                                 const std::string& fileText = std::string(),
                                 const std::string& fileName = std::string(),
                                 const std::string& programName = std::string());

/// The usage text: "Usage: <programName> [options]", then each option and what it does.
std::string serverUsage(const std::string& programName);

/// Reads a whole file; throws WServer::Exception saying what for when it cannot.
std::string readConfigurationFile(const std::string& path, const char* what);

/// Normalises a mount path: a leading '/', no trailing '/' except for "/" itself.
std::string normaliseMountPath(const std::string& path);

}  // namespace Wt::httpd
