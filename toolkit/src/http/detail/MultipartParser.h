// A multipart/form-data body read as it arrives: the parser is fed the body in pieces of any
// size and tells its handler where each part begins (with its head), its content in pieces,
// and where it ends. It keeps no more than one piece plus a delimiter's length, so a body of
// any size streams through in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Wt::Http::detail {

/// What a part's head says, as sent (percent-escapes and all; no path is ever made of it).
struct PartHead {
  std::string name;         ///< the form field's name
  std::string fileName;     ///< the filename parameter
  bool isFile = false;      ///< whether the head had a filename parameter
  std::string contentType;  ///< the part's Content-Type ("" when it had none)
};

/// Receives what MultipartParser finds; a false result stops the parse (Failure::Handler).
class MultipartHandler {
 public:
  virtual ~MultipartHandler() = default;
  /// A part begins.
  virtual bool partBegin(const PartHead& head) = 0;
  /// The next bytes of the current part's content.
  virtual bool partData(const char* data, std::size_t size) = 0;
  /// The current part is complete.
  virtual bool partEnd() = 0;
};

/// Why a parse stopped before the close delimiter.
enum class MultipartFailure {
  None,          ///< no failure (yet)
  Malformed,     ///< a delimiter not followed by CRLF or "--", or a head that does not parse
  HeadTooLarge,  ///< a part's head beyond the limit without its end
  TooManyParts,  ///< more parts than the limit
  Truncated,     ///< the body ended before the close delimiter
  Handler,       ///< the handler said stop
};

/// A streaming multipart/form-data parser (RFC 7578 over RFC 2046's framing).
class MultipartParser {
 public:
  /// Bounds on what one body may hold.
  struct Limits {
    std::size_t maxHeadBytes = 16 * 1024;  ///< a part's head, its closing empty line included
    std::size_t maxParts = 1000;           ///< parts in one body
  };

  /// Returns the boundary a Content-Type names when it is multipart/form-data with a valid
  /// boundary (1 to 70 characters of RFC 2046's set, not ending in a space), else nothing.
  static std::optional<std::string> boundaryOf(std::string_view contentType);

  /// Parses a body with the given boundary (as boundaryOf() returns it) for handler.
  MultipartParser(std::string_view boundary, MultipartHandler& handler, Limits limits);
  /// Parses a body with the given boundary for handler, with the default limits.
  MultipartParser(std::string_view boundary, MultipartHandler& handler)
      : MultipartParser(boundary, handler, Limits()) {}

  /// Takes the next piece of the body; false once the parse has failed.
  bool feed(const char* data, std::size_t size);
  /// The body has ended; false unless the close delimiter was seen (a part left open is
  /// Truncated, and its partEnd() is never called).
  bool finish();

  /// Whether the close delimiter was seen (what follows it is ignored).
  bool done() const { return state_ == State::Done; }
  /// Why the parse failed, or None.
  MultipartFailure failure() const { return failure_; }
  /// The number of parts begun so far.
  std::size_t parts() const { return parts_; }

 private:
  enum class State { Preamble, AfterDelimiter, Head, Content, Done, Failed };

  bool fail(MultipartFailure why);
  bool step();   // one move through pending_; false when it needs more input (or failed)
  bool steps();  // steps while they move; false once the parse has failed
  bool feedContent(const char* data, std::size_t size);
  bool parseHead(std::string_view text);

  const std::string delimiter_;  // CRLF "--" boundary
  MultipartHandler& handler_;
  const Limits limits_;
  State state_ = State::Preamble;
  MultipartFailure failure_ = MultipartFailure::None;
  std::string pending_;       // input not consumed yet
  std::size_t searched_ = 0;  // in Head: where the search for its end resumes
  std::size_t parts_ = 0;
};

}  // namespace Wt::Http::detail
