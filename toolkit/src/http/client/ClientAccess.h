// The toolkit's own door to the HTTP client's thread (standard headers only), for a binding
// that must stop it before its interpreter exits.
#pragma once

namespace Wt::Http {
class Client;
}  // namespace Wt::Http

namespace Wt::Http::detail {

/// Stops the toolkit's client thread and joins it, waiting for the handler it runs now (which
/// may be a slot) to return; the handlers still queued never run, and clients made later
/// refuse every request. Must not be called on the client thread, nor while holding anything
/// a slot may wait for (a binding's interpreter lock).
void shutdownClientThread();

/// What a binding may ask of a client.
struct ClientAccess {
  /// Whether nothing of the client is under way: no request in flight, no emission queued or
  /// running. Turns false only on the thread that starts a request.
  static bool idle(const Client& client);
};

/// Whether the client thread runs (it starts with the first client made without an
/// io_context).
bool clientThreadRunning();

}  // namespace Wt::Http::detail
