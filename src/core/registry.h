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

  /// Forgets the entries made in the session of `session` whose connections are all
  /// disconnected (its widgets are gone), so a long-running server does not grow.
  void drop_ended_session(const void *session) noexcept;

 private:
  struct Entry {
    std::vector<Wt::Signals::Impl::Connection> connections;  // in the order they were made
    const void *session = nullptr;  // the session the entry was first recorded in
  };

  // Guards the map only. It is never held while a connection is disconnected:
  // that destroys the slot, which releases a Python callable.
  std::mutex mutex;
  std::unordered_map<const void *, Entry> connections;
  // The signals whose entries each session made, so that ending a session
  // looks at those only. May name signals whose entries are gone since.
  std::unordered_map<const void *, std::vector<const void *>> signals_by_session;
};

/// The one registry of the process, built on first use.
ConnectionRegistry &connection_registry();

}  // namespace korvel
