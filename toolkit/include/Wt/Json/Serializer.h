// Wt::Json::serialize: values as JSON text.
#pragma once

#include <string>

namespace Wt::Json {

class Array;
class Object;
class Value;

/// Returns obj as JSON text: with indentation > 0, one member per line indented by that many
/// spaces per level; with 0 or less, on one line with no spaces. Numbers that JSON cannot
/// hold (NaN, infinity) are written as null.
std::string serialize(const Object& obj, int indentation = 1);
/// Returns arr as JSON text (see serialize(const Object&, int)).
std::string serialize(const Array& arr, int indentation = 1);
/// Returns val as JSON text (see serialize(const Object&, int)).
std::string serialize(const Value& val, int indentation = 1);

}  // namespace Wt::Json
