#include "http/server/Tls.h"

#include <Wt/WServer.h>
#include <openssl/ssl.h>

#include <string>

namespace Wt::httpd {

namespace ssl = boost::asio::ssl;

namespace {

void check(const boost::system::error_code& ec, const std::string& what) {
  if (ec) throw WServer::Exception("cannot use " + what + ": " + ec.message());
}

}  // namespace

std::unique_ptr<ssl::context> makeTlsContext(const ServerOptions& options) {
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                       ssl::context::single_dh_use);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);

  boost::system::error_code ec;
  context->use_certificate_chain_file(options.sslCertificate, ec);
  check(ec, "the SSL certificate '" + options.sslCertificate + "'");
  context->use_private_key_file(options.sslPrivateKey, ssl::context::pem, ec);
  check(ec, "the SSL private key '" + options.sslPrivateKey + "'");
  if (SSL_CTX_check_private_key(context->native_handle()) != 1)
    throw WServer::Exception("the SSL private key '" + options.sslPrivateKey +
                             "' does not match the certificate '" + options.sslCertificate + "'");
  if (!options.sslTmpDh.empty()) {
    context->use_tmp_dh_file(options.sslTmpDh, ec);
    check(ec, "the Diffie-Hellman parameters '" + options.sslTmpDh + "'");
  }
  if (!options.sslCipherList.empty() &&
      SSL_CTX_set_cipher_list(context->native_handle(), options.sslCipherList.c_str()) != 1)
    throw WServer::Exception("cannot use the SSL cipher list '" + options.sslCipherList + "'");
  if (options.sslPreferServerCiphers)
    SSL_CTX_set_options(context->native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);

  if (options.sslClientVerification != "none") {
    if (!options.sslCaCertificates.empty()) {
      context->load_verify_file(options.sslCaCertificates, ec);
      check(ec, "the CA certificates '" + options.sslCaCertificates + "'");
    }
    ssl::verify_mode mode = ssl::verify_peer;
    if (options.sslClientVerification == "required") mode |= ssl::verify_fail_if_no_peer_cert;
    context->set_verify_mode(mode);
    context->set_verify_depth(options.sslVerifyDepth);
  }
  return context;
}

}  // namespace Wt::httpd
