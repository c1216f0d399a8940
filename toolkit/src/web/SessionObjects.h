// A session's objects reached from threads that do not hold it: which session a lock is
// (an object knows only the address of its session's lock, WObject::sessionLock()), and the
// destruction of an object by its session. Standard headers only, so that the binding can
// include it.
#pragma once

#include <memory>

namespace Wt {
class WObject;
}  // namespace Wt

namespace Wt::web {

/// Destroys object, whichever thread calls it: at once when it belongs to no live session or
/// the calling thread holds its session, else as a task of that session (holding its lock, as
/// WServer::post() runs one), so that what its destructor changes in the session's tree is
/// never changed unlocked. A binding calls it where the last handle of an object it owns goes.
void destroyInItsSession(std::unique_ptr<WObject> object);

/// Lets a binding give up a lock of its own (Python's interpreter lock) while this thread
/// waits for a session's lock (an UpdateLock): while the scope lives, such a wait calls
/// release() before it blocks and reacquire(state) once the session's lock is this thread's.
/// What the thread read of the session's objects before the wait (an UpdateLock reads its
/// application), it read holding its own lock, which the binding takes before it lets one of
/// them be destroyed.
class ReleaseWhileWaiting {
 public:
  using Release = void* (*)() noexcept;
  using Reacquire = void (*)(void* state) noexcept;

  ReleaseWhileWaiting(Release release, Reacquire reacquire) noexcept;
  ~ReleaseWhileWaiting();

  ReleaseWhileWaiting(const ReleaseWhileWaiting&) = delete;
  ReleaseWhileWaiting& operator=(const ReleaseWhileWaiting&) = delete;

 private:
  friend class SessionLock;
  Release release_;
  Reacquire reacquire_;
  const ReleaseWhileWaiting* outer_;
};

class Session;
class SessionLock;

/// Records that lock is session's, until removeLockOwner().
void addLockOwner(const SessionLock* lock, const std::shared_ptr<Session>& session);

/// Forgets lock (its session is being destroyed).
void removeLockOwner(const SessionLock* lock);

/// Returns the live session whose lock is at lock, or null.
std::shared_ptr<Session> lockOwner(const void* lock);

}  // namespace Wt::web
