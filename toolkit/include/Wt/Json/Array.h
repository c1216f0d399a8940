// Wt::Json::Array: a JSON array, a sequence of values.
#pragma once

#include <Wt/Json/Value.h>

#include <vector>

namespace Wt::Json {

/// A JSON array.
class Array : public std::vector<Value> {
 public:
  using std::vector<Value>::vector;

  /// The empty array.
  static const Array Empty;
};

}  // namespace Wt::Json
