// Wt::Json::Object: a JSON object, a map from UTF-8 member names to values, ordered by name.
#pragma once

#include <Wt/Json/Value.h>

#include <map>
#include <set>
#include <string>

namespace Wt::Json {

/// A JSON object: members by name, in byte-wise name order.
class Object : public std::map<std::string, Value> {
 public:
  using std::map<std::string, Value>::map;

  /// The empty object.
  static const Object Empty;

  /// Returns the member names.
  std::set<std::string> names() const;
  /// Returns whether there is a member of that name.
  bool contains(const std::string& name) const { return find(name) != end(); }
  /// Returns the type of the member of that name (Null when there is none).
  Type type(const std::string& name) const;
  /// Returns whether the member of that name is null or missing.
  bool isNull(const std::string& name) const { return type(name) == Type::Null; }
  /// Returns the member of that name, or Value::Null when there is none.
  const Value& get(const std::string& name) const;
};

}  // namespace Wt::Json
