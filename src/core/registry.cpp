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
  if (inserted && session) {
    it->second.session = session;
    signals_by_session[session].push_back(signal);
  }
  it->second.connections.push_back(connection);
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
  std::vector<Entry> dropped;  // destroyed after unlocking
  std::vector<const void *> signals;
  std::lock_guard lock(mutex);
  auto listed = signals_by_session.find(session);
  if (listed == signals_by_session.end()) return;
  signals = std::move(listed->second);
  signals_by_session.erase(listed);
  for (const void *signal : signals) {
    auto it = connections.find(signal);
    if (it == connections.end() || it->second.session != session)
      continue;  // dropped already, or a later signal at the same address
    const auto &list = it->second.connections;
    if (std::any_of(list.begin(), list.end(), [](const auto &c) { return c.isConnected(); }))
      continue;
    try {
      dropped.push_back(std::move(it->second));
    } catch (...) {
      continue;  // out of memory: keep the entry; it is only bookkeeping
    }
    connections.erase(it);
  }
}

}  // namespace korvel
