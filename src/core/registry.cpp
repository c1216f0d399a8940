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
  Entry &entry = connections[signal];
  if (session &&
      std::find(entry.sessions.begin(), entry.sessions.end(), session) == entry.sessions.end())
    signals_by_session[session].push_back(signal);
  entry.connections.push_back(connection);
  entry.sessions.push_back(session);
}

void ConnectionRegistry::drop_connections(const void *signal) noexcept {
  std::vector<Wt::Signals::Impl::Connection> dropped;
  {
    std::lock_guard lock(mutex);
    auto it = connections.find(signal);
    if (it == connections.end()) return;
    dropped = std::move(it->second.connections);
    connections.erase(it);
  }
  for (auto &connection : dropped) connection.disconnect();
}

std::size_t ConnectionRegistry::live_connection_count() {
  std::lock_guard lock(mutex);
  std::size_t count = 0;
  for (const auto &[signal, entry] : connections) count += entry.connections.size();
  return count;
}

void ConnectionRegistry::cleanup_all_connections() noexcept {
  decltype(connections) dropped;
  {
    std::lock_guard lock(mutex);
    dropped.swap(connections);
    signals_by_session.clear();
  }
  for (auto &[signal, entry] : dropped)
    for (auto &connection : entry.connections) connection.disconnect();
}

void ConnectionRegistry::drop_ended_session(const void *session) noexcept {
  if (!session) return;
  // Disconnected after unlocking: that releases Python callables.
  std::vector<Wt::Signals::Impl::Connection> dropped;
  {
    std::lock_guard lock(mutex);
    auto listed = signals_by_session.find(session);
    if (listed == signals_by_session.end()) return;
    const std::vector<const void *> signals = std::move(listed->second);
    signals_by_session.erase(listed);
    for (const void *signal : signals) {
      auto it = connections.find(signal);
      if (it == connections.end()) continue;  // dropped already
      Entry &entry = it->second;
      try {
        dropped.reserve(dropped.size() + entry.connections.size());
      } catch (...) {
        continue;  // out of memory: keep the entry; it is only bookkeeping
      }
      std::size_t kept = 0;
      for (std::size_t i = 0; i < entry.connections.size(); ++i) {
        if (entry.sessions[i] == session) {
          dropped.push_back(std::move(entry.connections[i]));
        } else {
          entry.connections[kept] = std::move(entry.connections[i]);
          entry.sessions[kept++] = entry.sessions[i];
        }
      }
      entry.connections.resize(kept);
      entry.sessions.resize(kept);
      if (entry.connections.empty()) connections.erase(it);
    }
  }
  for (auto &connection : dropped) connection.disconnect();
}

}  // namespace korvel
