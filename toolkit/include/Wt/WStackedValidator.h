// Wt::WStackedValidator: several validators that must all accept the input.
#pragma once

#include <Wt/WValidator.h>

#include <memory>
#include <mutex>
#include <vector>

namespace Wt {

/// Validates with each of its validators in order: the input is valid when all say so, and
/// the result of the first that does not is the result.
class WStackedValidator : public WValidator {
 public:
  /// Creates an empty stack (which accepts anything but empty mandatory input).
  WStackedValidator();
  WStackedValidator(const WStackedValidator& other);
  ~WStackedValidator() override;

  /// Appends validator, unless it is in the stack already. A validator that contains this
  /// stack (or is it) throws WException.
  void addValidator(const std::shared_ptr<WValidator>& validator);
  /// Inserts validator at index (appended when index is past the end), unless it is in the
  /// stack already; a negative index or a validator that contains this stack throws.
  void insertValidator(int index, const std::shared_ptr<WValidator>& validator);
  /// Removes validator (the same object) from the stack.
  void removeValidator(const std::shared_ptr<WValidator>& validator);
  /// Returns the number of validators.
  int size() const;
  /// Removes every validator.
  void clear();

  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  std::vector<std::shared_ptr<WValidator>> snapshot() const;
  bool contains(const WValidator* validator) const;
  void checkAddable(const std::shared_ptr<WValidator>& validator) const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<WValidator>> validators_;
};

}  // namespace Wt
