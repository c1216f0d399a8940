// Where the toolkit's own static files (style sheets, themes, third-party
// browser assets installed by the set-up script) live when the server is not
// given --resources-dir.
#pragma once

#include <string>

namespace Wt::httpd {

/// The resources directory of the source tree the library was built from.
std::string defaultResourcesDir();

}  // namespace Wt::httpd
