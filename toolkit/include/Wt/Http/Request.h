// Wt::Http::Request: an HTTP request as a resource's handler sees it, with the parameter map
// types, the byte ranges of a Range header (ByteRange, ByteRangeSpecifier), which only make
// sense with it, and UploadedFile, the record of a file a request brought.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Wt::Http {

namespace detail {
struct RequestAccess;
struct UploadedFileAccess;
}  // namespace detail

/// A file that came with a request, spooled to a temporary file on the server. Copies share
/// one record (and one spooled file); copying never copies the file. A spooled file is
/// removed when the toolkit is done with it (its upload control is replaced or destroyed, or
/// the last record of it goes) unless stealSpoolFile() was called.
class UploadedFile {
 public:
  /// Creates an empty record (no file).
  UploadedFile();
  /// Creates a record of a file the caller keeps: the toolkit never removes it.
  UploadedFile(const std::string& spoolName, const std::string& clientFileName,
               const std::string& contentType);

  /// Returns the path of the spooled file on the server.
  const std::string& spoolFileName() const;
  /// Returns the file's name as the client gave it: data only, never a path to open.
  const std::string& clientFileName() const;
  /// Returns the content type the client gave.
  const std::string& contentType() const;
  /// Takes the spooled file over: the toolkit no longer removes it.
  void stealSpoolFile() const;
  /// Returns whether stealSpoolFile() was called (on this record or a copy).
  bool isStolen() const;

 private:
  friend struct detail::UploadedFileAccess;
  struct Impl;
  explicit UploadedFile(std::shared_ptr<Impl> impl);

  std::shared_ptr<Impl> impl_;
};

/// The values of one parameter, in arrival order.
using ParameterValues = std::vector<std::string>;

/// Parameters by name.
using ParameterMap = std::map<std::string, ParameterValues>;

/// One byte range, both ends included.
class ByteRange {
 public:
  /// Creates the range [0, 0].
  ByteRange();
  /// Creates the range [first, last].
  ByteRange(std::uint64_t first, std::uint64_t last);

  /// Returns the first byte's offset.
  std::uint64_t firstByte() const { return first_; }
  /// Returns the last byte's offset (included).
  std::uint64_t lastByte() const { return last_; }

 private:
  std::uint64_t first_;
  std::uint64_t last_;
};

/// The ranges of a Range header, resolved against a size.
class ByteRangeSpecifier : public std::vector<ByteRange> {
 public:
  /// Creates an empty, satisfiable specifier: the whole entity.
  ByteRangeSpecifier();

  /// Sets whether some range falls within the entity.
  void setSatisfiable(bool satisfiable) { satisfiable_ = satisfiable; }
  /// Returns whether some range falls within the entity (a 416 answer when not).
  bool isSatisfiable() const { return satisfiable_; }

 private:
  bool satisfiable_ = true;
};

/// The files of a request by form field name, in arrival order within a name.
using UploadedFileMap = std::multimap<std::string, UploadedFile>;

/// An HTTP request: method, paths, headers, parameters, cookies and the body.
class Request {
 public:
  /// Cookies by name.
  using CookieMap = std::map<std::string, std::string>;
  /// Header fields as received: name and value, in order.
  using HeaderList = std::vector<std::pair<std::string, std::string>>;

  /// Creates a GET request for "/" with no headers and no body.
  Request();
  /// Destroys the request.
  ~Request();
  /// Moves a request.
  Request(Request&& other) noexcept;
  /// Moves a request.
  Request& operator=(Request&& other) noexcept;

  /// Returns the method ("GET", "POST", ...).
  std::string method() const;
  /// Returns the path the resource is deployed at, which the request matched.
  std::string path() const;
  /// Returns the rest of the path after path(): empty or starting with '/'.
  std::string pathInfo() const;
  /// Returns the query string as received, without the '?'.
  std::string queryString() const;
  /// Returns "http" or "https".
  std::string urlScheme() const;
  /// Returns the Content-Type header.
  std::string contentType() const;
  /// Returns the length of the body in bytes.
  int contentLength() const;
  /// Returns the User-Agent header.
  std::string userAgent() const;
  /// Returns the client's IP address.
  std::string clientAddress() const;
  /// Returns the Host header, port included.
  std::string hostName() const;
  /// Returns the name of the server that received the request.
  std::string serverName() const;
  /// Returns the port the request arrived on.
  std::string serverPort() const;

  /// Returns the first value of a parameter, or null when there is none.
  const std::string* getParameter(const std::string& name) const;
  /// Returns every value of a parameter (an empty list when there is none).
  const ParameterValues& getParameterValues(const std::string& name) const;
  /// Returns the parameters: the query string's, then a form body's fields.
  const ParameterMap& getParameterMap() const;

  /// Returns the files of a multipart/form-data body, spooled to temporary files the first
  /// time it is asked; the files are removed with the request unless stolen.
  const UploadedFileMap& uploadedFiles() const;
  /// Returns the first file of that form field, or null.
  const UploadedFile* getUploadedFile(const std::string& name) const;

  /// Returns the first header of that name (any case), or "" when there is none.
  std::string headerValue(const std::string& field) const;
  /// Returns every header as received, in order.
  const HeaderList& headers() const;

  /// Returns a cookie's value as received, or null when the request has none of that name.
  const std::string* getCookieValue(const std::string& name) const;
  /// Returns the cookies; for a repeated name the first one counts.
  const CookieMap& cookies() const;

  /// Returns the body; for a form body, which the parameters came from, it is already at its end.
  std::istream& in() const;

  /// Resolves the Range header against an entity of fileSize bytes: empty for no header, a
  /// malformed one or a method other than GET and HEAD; not satisfiable when no range starts
  /// within the entity. Ends beyond it are clipped; suffix ranges ("-N") are made absolute.
  ByteRangeSpecifier getRanges(std::int64_t fileSize) const;

 private:
  friend struct detail::RequestAccess;
  struct Impl;
  explicit Request(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace Wt::Http
