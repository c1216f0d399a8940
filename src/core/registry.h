// The process-wide record of every connection made between a toolkit signal
// and a Python callable, so that Python can disconnect them per signal
// (disconnect_all_slots) or all at once (_cleanup_all_connections).
#pragma once

#include <Wt/WSignal.h>

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korvel {

class ConnectionRegistry {
 public:
  /// Records a copy of `connection` under the address of the signal it was made on;
  /// `session` is the application whose session made it (null outside sessions).
  void record_connection(const void *signal, const Wt::Signals::Impl::Connection &connection,
                         const void *session = nullptr);

  /// Disconnects and forgets every connection recorded for `signal`.
  void drop_connections(const void *signal) noexcept;

  /// Number of recorded connection copies, including ones already disconnected.
  std::size_t live_connection_count();

  /// Disconnects and forgets every recorded connection.
  void cleanup_all_connections() noexcept;

  /// Disconnects and forgets the connections made in the session of `session`, which has
  /// ended, so a long-running server does not grow. Most were gone with the session's
  /// widgets; the others are on objects that outlive it (a dialog the program keeps), whose
  /// slots would otherwise run for a session that is no more, and keep alive what they
  /// refer to (often the dialog itself, through the toolkit, where the collector cannot see).
  void drop_ended_session(const void *session) noexcept;

 private:
  struct Entry {
    std::vector<Wt::Signals::Impl::Connection> connections;  // in the order they were made
    std::vector<const void *> sessions;  // the session each connection was made in, or null
  };

  // Guards the map only. It is never held while a connection is disconnected:
  // that destroys the slot, which releases a Python callable.
  std::mutex mutex;
  std::unordered_map<const void *, Entry> connections;
  // The signals each session connected to, so that ending a session looks at those
  // only. May name signals whose entries are gone since.
  std::unordered_map<const void *, std::vector<const void *>> signals_by_session;
};

/// The one registry of the process, built on first use.
ConnectionRegistry &connection_registry();

}  // namespace korvel
