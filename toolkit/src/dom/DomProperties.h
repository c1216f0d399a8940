// The live properties the toolkit sets through the browser runtime, from the table in
// DomProperties.def: dom::properties::value is "value". DomElement::setProperty() and
// property() are given only these names, which the build checks the runtime against.
#pragma once

namespace Wt::dom::properties {

#define WT_DOM_PROPERTY(name) inline constexpr char name[] = #name;
#include "DomProperties.def"
#undef WT_DOM_PROPERTY

}  // namespace Wt::dom::properties
