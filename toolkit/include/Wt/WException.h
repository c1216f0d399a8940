#pragma once

#include <exception>
#include <string>

namespace Wt {

/// The root of every error the toolkit throws.
class WException : public std::exception {
 public:
  /// Creates an exception with the given message.
  explicit WException(const std::string& what);

  /// Returns the message.
  const char* what() const noexcept override;

  /// Destructor.
  virtual ~WException();

 private:
  std::string what_;
};

}  // namespace Wt
