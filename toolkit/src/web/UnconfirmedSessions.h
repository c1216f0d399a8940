// The sessions whose page has not confirmed them yet (its runtime's first request or
// WebSocket frame), oldest first: when the sessions reach max-sessions, the oldest of these
// gives way to a new page load. A page load that never ran its script is no visitor yet.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Wt::web {

/// Session ids in the order they came, with removal by id in constant time. Not locked: its
/// owner's mutex guards it.
class UnconfirmedSessions {
 public:
  /// Adds id as the newest; nothing when it is here already.
  void add(const std::string& id);
  /// Takes id out (its page confirmed it, or it ended); whether it was here.
  bool remove(std::string_view id);
  /// Takes the oldest out and returns it; nothing when there is none.
  std::optional<std::string> takeOldest();
  /// Takes every id out.
  void clear();
  /// Returns how many there are.
  std::size_t size() const { return order_.size(); }

 private:
  std::list<std::string> order_;  // oldest first
  // Views of the ids in order_ (a list's elements stay where they are).
  std::unordered_map<std::string_view, std::list<std::string>::iterator> where_;
};

}  // namespace Wt::web
