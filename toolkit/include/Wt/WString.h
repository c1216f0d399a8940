#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Wt {

/// UTF-8 text: either a literal string or the key of a localizable message, with arguments
/// that fill its {1}, {2}, ... placeholders.
class WString {
 public:
  /// Creates an empty literal string.
  WString();

  /// Creates a literal string from UTF-8 (not checked; nullptr gives an empty string).
  WString(const char* utf8);

  /// Creates a literal string from UTF-8 (not checked).
  WString(const std::string& utf8);

  /// Creates a literal string from UTF-8; with checkValid, ill-formed sequences become U+FFFD.
  static WString fromUTF8(const std::string& utf8, bool checkValid = false);

  /// Creates a literal string from UTF-8; with checkValid, ill-formed sequences become U+FFFD.
  static WString fromUTF8(const char* utf8, bool checkValid = false);

  /// Creates a localizable string; without a message bundle it reads "??key??".
  static WString tr(const std::string& key);

  /// Returns the text: the key resolved and the arguments substituted.
  std::string toUTF8() const;

  /// Returns the text as code points.
  std::u32string toUTF32() const;

  /// Whether the resolved text is empty.
  bool empty() const;

  /// Whether this is a literal string rather than a message key.
  bool literal() const;

  /// Returns the message key (empty for a literal string).
  const std::string& key() const;

  /// Appends an argument, substituted for the next placeholder.
  WString& arg(const WString& value);
  /// Appends an argument, substituted for the next placeholder.
  WString& arg(const std::string& value);
  /// Appends an argument, substituted for the next placeholder.
  WString& arg(const char* value);
  /// Appends an integer argument.
  WString& arg(int value);
  /// Appends an integer argument.
  WString& arg(unsigned value);
  /// Appends an integer argument.
  WString& arg(long value);
  /// Appends an integer argument.
  WString& arg(unsigned long value);
  /// Appends an integer argument.
  WString& arg(long long value);
  /// Appends an integer argument.
  WString& arg(unsigned long long value);
  /// Appends a number argument, written as JavaScript writes numbers ("0.5", "3", "1e+21").
  WString& arg(double value);

  /// Returns the arguments.
  const std::vector<WString>& args() const;

  /// Compares the resolved texts.
  bool operator==(const WString& other) const;
  /// Compares the resolved texts.
  bool operator!=(const WString& other) const;
  /// Orders by the resolved texts' bytes.
  bool operator<(const WString& other) const;

  /// Replaces this string by the literal concatenation of both resolved texts.
  WString& operator+=(const WString& other);
  /// Replaces this string by the literal concatenation of both resolved texts.
  WString& operator+=(const std::string& other);
  /// Replaces this string by the literal concatenation of both resolved texts.
  WString& operator+=(const char* other);

  /// An empty string.
  static const WString Empty;

 private:
  std::string utf8_;  // the literal text, or the key of a localizable string
  std::vector<WString> args_;
  bool localized_ = false;
};

/// Literal concatenation of both resolved texts.
WString operator+(const WString& lhs, const WString& rhs);
/// Literal concatenation of both resolved texts.
WString operator+(const WString& lhs, const std::string& rhs);
/// Literal concatenation of both resolved texts.
WString operator+(const std::string& lhs, const WString& rhs);
/// Literal concatenation of both resolved texts.
WString operator+(const WString& lhs, const char* rhs);
/// Literal concatenation of both resolved texts.
WString operator+(const char* lhs, const WString& rhs);

/// Writes the resolved text.
std::ostream& operator<<(std::ostream& out, const WString& s);

}  // namespace Wt
