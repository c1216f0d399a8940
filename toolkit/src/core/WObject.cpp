#include <Wt/WObject.h>
#include <Wt/Core/observing_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <utility>

namespace Wt {

namespace {

std::atomic<unsigned> nextObjectId{0};

std::string base36(unsigned value) {
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = digits[value % 36];
    value /= 36;
  } while (value != 0);
  return std::string(p, end);
}

}  // namespace

WObject::WObject() : id_(nextObjectId.fetch_add(1, std::memory_order_relaxed)) {}

WObject::~WObject() {
  // Disconnect what is bound to this object before the children go: their
  // destructors may emit signals whose slots would call into this object.
  markDestroyed();
  std::vector<std::unique_ptr<WObject>> children = std::move(children_);
  while (!children.empty()) children.pop_back();
}

const std::string WObject::id() const { return "o" + base36(id_); }

void WObject::setObjectName(const std::string& name) { name_ = name; }

std::string WObject::objectName() const { return name_; }

void WObject::addChildObject(std::unique_ptr<WObject> child) {
  if (child) children_.push_back(std::move(child));
}

std::unique_ptr<WObject> WObject::removeChild(WObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<WObject>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<WObject> result = std::move(*it);
  children_.erase(it);
  return result;
}

std::function<void()> WObject::bindSafeFunction(std::function<void()> function) const {
  return [self = Core::observing_ptr<const WObject>(this), function = std::move(function)] {
    if (self && function) function();
  };
}

void WObject::signalExposed(EventSignalBase&) {}

}  // namespace Wt
