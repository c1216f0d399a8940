// The page's data-wt- attributes, from the table in DomAttributes.def: dom::attributes::kind
// is "data-wt-kind". The toolkit writes and reads them only through these names, which the
// build checks the browser runtime against.
#pragma once

namespace Wt::dom::attributes {

#define WT_DOM_ATTRIBUTE(name, by) inline constexpr char name[] = "data-wt-" #name;
#include "DomAttributes.def"
#undef WT_DOM_ATTRIBUTE

}  // namespace Wt::dom::attributes
