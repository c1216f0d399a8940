#include "core/registry.h"

namespace korvel {

ConnectionRegistry &connection_registry() {
  static ConnectionRegistry registry;
  return registry;
}

void ConnectionRegistry::record_connection(const void *signal,
                                           const Wt::Signals::Impl::Connection &connection) {
  std::lock_guard lock(mutex);
  connections[signal].push_back(connection);
}

void ConnectionRegistry::drop_connections(const void *signal) noexcept {
  std::vector<Wt::Signals::Impl::Connection> dropped;
  {
    std::lock_guard lock(mutex);
    auto it = connections.find(signal);
    if (it == connections.end())
      return;
    dropped = std::move(it->second);
    connections.erase(it);
  }
  for (auto &connection : dropped)
    connection.disconnect();
}

std::size_t ConnectionRegistry::live_connection_count() {
  std::lock_guard lock(mutex);
  std::size_t count = 0;
  for (const auto &[signal, list] : connections)
    count += list.size();
  return count;
}

void ConnectionRegistry::cleanup_all_connections() noexcept {
  decltype(connections) dropped;
  {
    std::lock_guard lock(mutex);
    dropped.swap(connections);
  }
  for (auto &[signal, list] : dropped)
    for (auto &connection : list)
      connection.disconnect();
}

} // namespace korvel
