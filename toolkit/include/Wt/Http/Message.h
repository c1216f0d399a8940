// Wt::Http::Message: an HTTP message as the client sends and receives it (a status, headers in
// their order, a body), with its Header.
#pragma once

#include <string>
#include <vector>

namespace Wt::Http {

namespace detail {
class Transfer;
}  // namespace detail

/// An HTTP message: the request the client sends, or the response it receives.
class Message {
 public:
  /// One header line: a name and a value.
  class Header {
   public:
    /// Creates a header with an empty name and value.
    Header();
    /// Creates a header.
    Header(const std::string& name, const std::string& value);

    /// Sets the name.
    void setName(const std::string& name) { name_ = name; }
    /// Returns the name.
    const std::string& name() const { return name_; }

    /// Sets the value.
    void setValue(const std::string& value) { value_ = value; }
    /// Returns the value.
    const std::string& value() const { return value_; }

   private:
    std::string name_;
    std::string value_;
  };

  /// Creates a message with status -1, no headers and an empty body.
  Message();
  /// Creates a message with these headers (status -1).
  explicit Message(std::vector<Header> headers);
  /// Creates a message with these headers and status.
  Message(std::vector<Header> headers, int status);

  Message(const Message&) = default;
  Message& operator=(const Message&) = default;
  Message(Message&&) noexcept = default;
  Message& operator=(Message&&) noexcept = default;
  virtual ~Message() = default;

  /// Sets the status (meaningful for a response).
  void setStatus(int status) { status_ = status; }
  /// Returns the status, -1 when none was set.
  int status() const { return status_; }

  /// Replaces the value of the first header of that name (compared without case), or adds one.
  /// Throws std::invalid_argument when the name or the value holds CR, LF or NUL, or the name
  /// is not a token.
  void setHeader(const std::string& name, const std::string& value);

  /// Appends a header, keeping those of the same name. Throws as setHeader() does.
  void addHeader(const std::string& name, const std::string& value);

  /// Returns the headers in their order, repeated names included.
  const std::vector<Header>& headers() const { return headers_; }

  /// Returns the value of the first header of that name (compared without case), or null.
  const std::string* getHeader(const std::string& name) const;

  /// Appends text to the body.
  void addBodyText(const std::string& text);

  /// Returns the body.
  std::string body() const { return body_; }

 private:
  friend class detail::Transfer;  // fills in a response as it is read
  int status_ = -1;
  std::vector<Header> headers_;
  std::string body_;
};

}  // namespace Wt::Http
