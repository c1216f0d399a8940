// Refusing a hand-over before it changes anything, for the members that take an object by
// std::unique_ptr.
#pragma once

#include <memory>

namespace Wt::detail {

/// Runs check(); when it throws, lets go of owned without destroying it and throws on. What is
/// refused may own the caller (an ancestor) or belong to another parent: destroying it would
/// destroy the caller's own tree or free it twice, while letting go cannot corrupt memory.
template <class T, class Check>
void checkOrLetGo(std::unique_ptr<T>& owned, Check&& check) {
  try {
    check();
  } catch (...) {
    (void)owned.release();
    throw;
  }
}

}  // namespace Wt::detail
