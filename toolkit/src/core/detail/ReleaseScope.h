// Objects that leave their session while the thread that lets them go is still at work on
// them: a subtree leaving its application's tree, the dialogs an application lets go as it
// is destroyed.
//
// An object that leaves its session (WObject::setSessionLock(nullptr)) is free for every
// thread from that moment. Inside a deletion it is taken to go with what is deleted, and stays
// the deleting thread's (WObject::isAccessibleFromThisThread()). Inside a ReleaseScope it
// stays this thread's until the scope ends, and only then is free: the thread finishes the
// whole change first, so no other thread ever finds a subtree half let go.
#pragma once

#include <vector>

namespace Wt {
class WObject;
}  // namespace Wt

namespace Wt::detail {

/// Holds the objects that leave their session during the scope for the calling thread, and
/// frees them when it ends. A scope opened while another one is open (and no deletion started
/// since) is part of that one.
class ReleaseScope {
 public:
  /// What leaves inside a deletion: objects that go with what is deleted (Dying), or
  /// objects that stay alive, owned elsewhere (Staying: the program's dialogs).
  enum class Inside { Dying, Staying };

  explicit ReleaseScope(Inside inside = Inside::Dying) noexcept;
  ~ReleaseScope();

  ReleaseScope(const ReleaseScope&) = delete;
  ReleaseScope& operator=(const ReleaseScope&) = delete;

 private:
  friend class Wt::WObject;

  /// Whether object, leaving its session now, is held by this thread's innermost scope.
  static bool hold(WObject& object);
  /// Forgets object (it is being deleted) wherever a scope of this thread holds it.
  static void forget(const WObject& object) noexcept;

  ReleaseScope* outer_ = nullptr;
  int depth_ = 0;        // the deletions running on this thread when the scope opened
  bool joined_ = false;  // part of an enclosing scope, which does the holding (or none holds)
  std::vector<WObject*> held_;
};

}  // namespace Wt::detail
