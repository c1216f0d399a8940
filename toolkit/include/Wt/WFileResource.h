// Wt::WFileResource: a resource that serves a local file.
#pragma once

#include <Wt/WStreamResource.h>

#include <mutex>
#include <string>

namespace Wt {

/// A resource that serves the file the application names; the request's path is ignored.
class WFileResource : public WStreamResource {
 public:
  /// Creates a resource with no file and the type "text/plain".
  WFileResource();
  /// Creates a resource for a file, of type "text/plain".
  explicit WFileResource(const std::string& fileName);
  /// Creates a resource for a file, of the given mime type.
  WFileResource(const std::string& mimeType, const std::string& fileName);
  /// Waits for running requests and destroys the resource.
  ~WFileResource() override;

  /// Changes the file and calls setChanged().
  void setFileName(const std::string& fileName);
  /// Returns the file name (read it on the thread that sets it).
  const std::string& fileName() const;

  /// Serves the file as handleRequestPiecewise() does; 404 when it cannot be opened.
  void handleRequest(const Http::Request& request, Http::Response& response) override;

 private:
  mutable std::mutex fileNameMutex_;
  std::string fileName_;
};

}  // namespace Wt
