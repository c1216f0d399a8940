#include "web/SessionObjects.h"

#include <Wt/WObject.h>

#include <mutex>
#include <unordered_map>
#include <utility>

#include "web/Session.h"

namespace Wt::web {

namespace {

struct LockOwners {
  std::mutex mutex;  // owners; no session is dropped under it
  std::unordered_map<const void*, std::weak_ptr<Session>> owners;
};

LockOwners& lockOwners() {
  static LockOwners* owners = new LockOwners();  // never destroyed: sessions may outlive main
  return *owners;
}

}  // namespace

void addLockOwner(const SessionLock* lock, const std::shared_ptr<Session>& session) {
  LockOwners& all = lockOwners();
  std::lock_guard<std::mutex> guard(all.mutex);
  all.owners[lock] = session;
}

void removeLockOwner(const SessionLock* lock) {
  LockOwners& all = lockOwners();
  std::lock_guard<std::mutex> guard(all.mutex);
  all.owners.erase(lock);
}

std::shared_ptr<Session> lockOwner(const void* lock) {
  LockOwners& all = lockOwners();
  std::lock_guard<std::mutex> guard(all.mutex);
  auto it = all.owners.find(lock);
  return it == all.owners.end() ? nullptr : it->second.lock();
}

void destroyInItsSession(std::unique_ptr<WObject> object) {
  if (!object || object->isAccessibleFromThisThread()) return;  // destroyed here, on leaving
  // The session's lock may be freed as soon as the session has let the object go; only the
  // registry turns the address back into a session, and only while it lives.
  const std::shared_ptr<Session> session = lockOwner(object->sessionLock());
  if (!session) return;  // an application of no session, or a session gone: destroyed here
  auto held = std::make_shared<std::unique_ptr<WObject>>(std::move(object));
  // Holding the lock, the object is the session's still (destroyed there and then), or was
  // let go when the application went, or joined another session (handed on to that one).
  session->whenLockedEvenIfEnding([held] { destroyInItsSession(std::move(*held)); });
}

}  // namespace Wt::web
