// Wt::WStreamResource: a resource that serves a stream, honouring a single byte range.
#pragma once

#include <Wt/WResource.h>

#include <iosfwd>
#include <mutex>
#include <string>

namespace Wt {

/// A resource whose subclasses serve a stream through handleRequestPiecewise().
class WStreamResource : public WResource {
 public:
  /// Creates a resource with the type "text/plain".
  WStreamResource();
  /// Creates a resource with the given mime type.
  explicit WStreamResource(const std::string& mimeType);
  /// Waits for running requests and destroys the resource.
  ~WStreamResource() override;

  /// Sets the mime type sent as Content-Type.
  void setMimeType(const std::string& mimeType);
  /// Returns the mime type (read it on the thread that sets it).
  const std::string& mimeType() const;

  /// Sets the size of the pieces the stream is copied in (at least 1).
  void setBufferSize(int size);
  /// Returns the size of the pieces the stream is copied in (8192 by default).
  int bufferSize() const;

 protected:
  /// Serves input: the whole of it (200), or the one byte range requested (206 and
  /// Content-Range; 416 when the range lies beyond the end). Several ranges, or a malformed
  /// Range header, get the whole of it. A stream that cannot seek is served whole.
  void handleRequestPiecewise(const Http::Request& request, Http::Response& response,
                              std::istream& input);

 private:
  mutable std::mutex mutex_;  // a handler thread reads the settings
  std::string mimeType_;
  int bufferSize_ = 8192;
};

}  // namespace Wt
