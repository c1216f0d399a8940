// Wt::WMemoryResource: a resource that serves bytes held in memory.
#pragma once

#include <Wt/WResource.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Wt {

/// A resource that serves bytes held in memory; they may be replaced while being served.
class WMemoryResource : public WResource {
 public:
  /// Creates a resource with no data and the type "text/plain".
  WMemoryResource();
  /// Creates a resource with no data and the given mime type.
  explicit WMemoryResource(const std::string& mimeType);
  /// Creates a resource with the given mime type and data.
  WMemoryResource(const std::string& mimeType, const std::vector<unsigned char>& data);
  /// Waits for running requests and destroys the resource.
  ~WMemoryResource() override;

  /// Replaces the data and calls setChanged(); a request being served keeps the old data.
  void setData(const std::vector<unsigned char>& data);
  /// Replaces the data with count bytes from data and calls setChanged().
  void setData(const unsigned char* data, int count);
  /// Returns a copy of the data.
  const std::vector<unsigned char> data() const;

  /// Sets the mime type sent as Content-Type.
  void setMimeType(const std::string& mimeType);
  /// Returns the mime type.
  const std::string mimeType() const;

  /// Serves the data, honouring a single byte range as WStreamResource does.
  void handleRequest(const Http::Request& request, Http::Response& response) override;

 private:
  mutable std::mutex dataMutex_;
  std::string mimeType_;
  std::shared_ptr<const std::vector<unsigned char>> data_;
};

}  // namespace Wt
