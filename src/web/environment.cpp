// WEnvironment, the first piece of register_application.
#include <Wt/WEnvironment.h>
#include <nanobind/stl/string.h>

#include "core/casters.h"
#include "web/application_groups.h"

namespace korvel {

// Exposes a WEnvironment to Python as read-only properties only. No constructor is bound, so
// Python can only receive environments that already exist, never make one.
void register_environment(nb::module_ &m) {
  using Wt::WEnvironment;
  // nb::never_destruct keeps nanobind from ever running the C++ destructor, so dropping the Python
  // object leaves the environment itself untouched.
  nb::class_<WEnvironment>(m, "WEnvironment", nb::never_destruct())
      .def_prop_ro("user_agent", [](const WEnvironment &e) { return e.userAgent(); })
      .def_prop_ro("host_name", &WEnvironment::hostName)
      .def_prop_ro("url_scheme", &WEnvironment::urlScheme)
      .def_prop_ro("client_address", &WEnvironment::clientAddress,
                   "The browser's IP address: the peer's, or, from a trusted proxy, the one it "
                   "forwarded.")
      .def_prop_ro("internal_path", [](const WEnvironment &e) { return e.internalPath(); })
      .def_prop_ro("supports_cookies", &WEnvironment::supportsCookies)
      .def_prop_ro("server_signature", &WEnvironment::serverSignature);
}

}  // namespace korvel
