#include <Wt/WException.h>
#include <Wt/WStackedValidator.h>

#include <algorithm>

namespace Wt {

WStackedValidator::WStackedValidator() = default;

WStackedValidator::WStackedValidator(const WStackedValidator& other)
    : WValidator(other), validators_(other.snapshot()) {}

WStackedValidator::~WStackedValidator() = default;

std::vector<std::shared_ptr<WValidator>> WStackedValidator::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return validators_;
}

bool WStackedValidator::contains(const WValidator* validator) const {
  if (validator == this) return true;
  for (const auto& v : snapshot()) {
    if (v.get() == validator) return true;
    if (const auto* stacked = dynamic_cast<const WStackedValidator*>(v.get());
        stacked && stacked->contains(validator))
      return true;
  }
  return false;
}

void WStackedValidator::checkAddable(const std::shared_ptr<WValidator>& validator) const {
  if (!validator) throw WException("WStackedValidator: a validator cannot be null");
  // Validating a stack that contains itself would never end.
  const auto* stacked = dynamic_cast<const WStackedValidator*>(validator.get());
  if (validator.get() == this || (stacked && stacked->contains(this)))
    throw WException("WStackedValidator: a stacked validator cannot contain itself");
}

void WStackedValidator::addValidator(const std::shared_ptr<WValidator>& validator) {
  insertValidator(size(), validator);
}

void WStackedValidator::insertValidator(int index, const std::shared_ptr<WValidator>& validator) {
  if (index < 0) throw WException("WStackedValidator: index out of range");
  checkAddable(validator);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto same = [&validator](const auto& v) { return v.get() == validator.get(); };
    if (std::any_of(validators_.begin(), validators_.end(), same)) return;
    const std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(index), validators_.size());
    validators_.insert(validators_.begin() + static_cast<std::ptrdiff_t>(at), validator);
  }
  repaint();
}

void WStackedValidator::removeValidator(const std::shared_ptr<WValidator>& validator) {
  std::shared_ptr<WValidator> removed;  // released after unlocking
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it =
        std::find_if(validators_.begin(), validators_.end(),
                     [&validator](const auto& v) { return v.get() == validator.get(); });
    if (it == validators_.end()) return;
    removed = std::move(*it);
    validators_.erase(it);
  }
  repaint();
}

int WStackedValidator::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(validators_.size());
}

void WStackedValidator::clear() {
  std::vector<std::shared_ptr<WValidator>> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    removed.swap(validators_);
  }
  repaint();
}

WValidator::Result WStackedValidator::validate(const WString& input) const {
  Result own = WValidator::validate(input);
  if (own.state() != ValidationState::Valid) return own;
  for (const auto& validator : snapshot()) {
    Result result = validator->validate(input);
    if (result.state() != ValidationState::Valid) return result;
  }
  return Result(ValidationState::Valid);
}

std::string WStackedValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  if (isMandatory()) js += blankJavaScript();  // else the stacked ones decide on empty input
  js += "var s=[";
  bool first = true;
  for (const auto& validator : snapshot()) {
    if (!first) js += ',';
    first = false;
    js += validator->javaScriptValidate();
  }
  js +=
      "];for(var i=0;i<s.length;i++){var r=s[i].validate(t);if(!r.valid)return r;}"
      "return {valid:true};}}";
  return js;
}

}  // namespace Wt
