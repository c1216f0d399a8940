// How nanobind converts pointers to toolkit objects (Wt::WObject and every
// class derived from it) to Python: as the most derived registered class,
// falling back to the static type, as nanobind does by itself; and marking
// the object as one that may have Python handles, so that its destruction
// can make those handles unusable (see core/lifetime.h).
//
// Every binding source includes this header (through core/casters.h and
// module/registration.h) before it converts such a pointer.
#pragma once

#include <Wt/WObject.h>
#include <nanobind/nanobind.h>

#include <type_traits>
#include <typeinfo>

#include "core/thread_guard.h"

namespace korvel {
/// Marks `object` as one that may have Python handles of the registered class `type`.
void mark_handled(const Wt::WObject *object, const std::type_info *type) noexcept;
}  // namespace korvel

namespace nanobind::detail {

template <typename T>
struct type_hook<T, std::enable_if_t<std::is_base_of_v<Wt::WObject, T>, int>> {
  static const std::type_info *get(const T *object) {
    if (!object) return &typeid(T);
    const std::type_info *dynamic = &typeid(*object);
    const std::type_info *result = nb_type_lookup(dynamic) ? dynamic : &typeid(T);
    // Only where T's address is the WObject's, which the destroy hook is given.
    if (static_cast<const void *>(static_cast<const Wt::WObject *>(object)) ==
        static_cast<const void *>(object))
      korvel::mark_handled(object, result);
    else
      korvel::mark_handled(object, &typeid(Wt::WObject));
    return result;
  }
};

}  // namespace nanobind::detail
