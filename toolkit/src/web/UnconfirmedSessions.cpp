/*
 * Keeps where_ and order_ in step: each id in order_ has one map entry, keyed by a view of that
 * element's string.
 */
#include "web/UnconfirmedSessions.h"

namespace Wt::web {

void UnconfirmedSessions::add(const std::string& id) {
  if (where_.count(id)) return;
  order_.push_back(id);
  const auto last = std::prev(order_.end());
  // Keyed by the list's copy, not id, so the key outlives the caller's string.
  where_.emplace(*last, last);
}

bool UnconfirmedSessions::remove(std::string_view id) {
  const auto it = where_.find(id);
  if (it == where_.end()) return false;
  const auto entry = it->second;
  where_.erase(it);  // before the string its key views
  order_.erase(entry);
  return true;
}

std::optional<std::string> UnconfirmedSessions::takeOldest() {
  if (order_.empty()) return std::nullopt;
  // Erased by key before the string is moved out of the element the key views.
  where_.erase(order_.front());
  std::string oldest = std::move(order_.front());
  order_.pop_front();
  return oldest;
}

void UnconfirmedSessions::clear() {
  where_.clear();
  order_.clear();
}

}  // namespace Wt::web
