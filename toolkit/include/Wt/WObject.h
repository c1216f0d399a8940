// Wt::WObject: the base of the toolkit's objects, with an id, a name and owned children.
#pragma once

#include <Wt/Core/observable.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

class EventSignalBase;

/// The base of the toolkit's objects: an observable with an id, a name and owned children.
class WObject : public Core::observable {
 public:
  /// Creates an object with a fresh id.
  WObject();
  /// Disconnects the slots bound to this object, then destroys its children.
  ~WObject() override;

  WObject(const WObject&) = delete;
  WObject& operator=(const WObject&) = delete;

  /// Returns the id: unique in the process, fixed for the object's life, usable as a DOM id.
  virtual const std::string id() const;

  /// Sets the object name (not used by the toolkit itself).
  virtual void setObjectName(const std::string& name);

  /// Returns the object name.
  virtual std::string objectName() const;

  /// Returns the number behind id().
  unsigned rawUniqueId() const { return id_; }

  /// Takes ownership of child until it is removed or this object is destroyed; returns it.
  template <typename T>
  T* addChild(std::unique_ptr<T> child) {
    T* result = child.get();
    addChildObject(std::unique_ptr<WObject>(std::move(child)));
    return result;
  }

  /// Gives up ownership of child; returns null when child is not a child of this object.
  std::unique_ptr<WObject> removeChild(WObject* child);

  /// Returns a function that calls function only while this object exists.
  std::function<void()> bindSafeFunction(std::function<void()> function) const;

  /// Called when one of this object's event signals becomes exposed; does nothing by default.
  virtual void signalExposed(EventSignalBase& signal);

 private:
  void addChildObject(std::unique_ptr<WObject> child);

  unsigned id_;
  std::string name_;
  std::vector<std::unique_ptr<WObject>> children_;
};

}  // namespace Wt
