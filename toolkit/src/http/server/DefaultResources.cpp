/*
 * Returns the resources directory compiled in through KORVEL_DEFAULT_RESOURCES_DIR, or an empty
 * string when it is undefined.
 */
#include "http/server/DefaultResources.h"

#ifndef KORVEL_DEFAULT_RESOURCES_DIR
#define KORVEL_DEFAULT_RESOURCES_DIR ""
#endif

namespace Wt::httpd {

std::string defaultResourcesDir() { return KORVEL_DEFAULT_RESOURCES_DIR; }

}  // namespace Wt::httpd
