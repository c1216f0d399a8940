#include "core/registry.h"

#include <algorithm>

namespace korvel {

ConnectionRegistry &connection_registry() {
  static ConnectionRegistry registry;
  return registry;
}

void ConnectionRegistry::record_connection(const void *signal,
                                           const Wt::Signals::Impl::Connection &connection,
                                           const void *session) {
  std::lock_guard lock(mutex);
  auto [it, inserted] = connections.try_emplace(signal);
  if (inserted)
    it->second.session = session;
  it->second.connections.push_back(connection);
}

void ConnectionRegistry::drop_connections(const void *signal) noexcept {
  std::vector<Wt::Signals::Impl::Connection> dropped;
  {
    std::lock_guard lock(mutex);
    auto it = connections.find(signal);
    if (it == connections.end())
      return;
    dropped = std::move(it->second.connections);
    connections.erase(it);
  }
  for (auto &connection : dropped)
    connection.disconnect();
}

std::size_t ConnectionRegistry::live_connection_count() {
  std::lock_guard lock(mutex);
  std::size_t count = 0;
  for (const auto &[signal, entry] : connections)
    count += entry.connections.size();
  return count;
}

void ConnectionRegistry::cleanup_all_connections() noexcept {
  decltype(connections) dropped;
  {
    std::lock_guard lock(mutex);
    dropped.swap(connections);
  }
  for (auto &[signal, entry] : dropped)
    for (auto &connection : entry.connections)
      connection.disconnect();
}

void ConnectionRegistry::drop_ended_session(const void *session) noexcept {
  if (!session)
    return;
  std::vector<Entry> dropped; // destroyed after unlocking
  std::lock_guard lock(mutex);
  for (auto it = connections.begin(); it != connections.end();) {
    const auto &list = it->second.connections;
    const bool ended = it->second.session == session &&
                       std::none_of(list.begin(), list.end(),
                                    [](const auto &c) { return c.isConnected(); });
    if (ended) {
      try {
        dropped.push_back(std::move(it->second));
      } catch (...) {
        // Out of memory: keep the entry; it is only bookkeeping.
        ++it;
        continue;
      }
      it = connections.erase(it);
    } else {
      ++it;
    }
  }
}

} // namespace korvel
