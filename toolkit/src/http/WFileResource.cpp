#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WFileResource.h>

#include <filesystem>
#include <fstream>

namespace Wt {

WFileResource::WFileResource() = default;

WFileResource::WFileResource(const std::string& fileName) : fileName_(fileName) {}

WFileResource::WFileResource(const std::string& mimeType, const std::string& fileName)
    : WStreamResource(mimeType), fileName_(fileName) {}

WFileResource::~WFileResource() { beingDeleted(); }

void WFileResource::setFileName(const std::string& fileName) {
  {
    std::lock_guard<std::mutex> lock(fileNameMutex_);
    fileName_ = fileName;
  }
  setChanged();
}

const std::string& WFileResource::fileName() const { return fileName_; }

void WFileResource::handleRequest(const Http::Request& request, Http::Response& response) {
  std::string fileName;
  {
    std::lock_guard<std::mutex> lock(fileNameMutex_);
    fileName = fileName_;
  }
  // A directory opens as a stream on Linux but reads nothing: it is not a file to serve.
  std::error_code ec;
  std::ifstream file;
  if (!fileName.empty() && !std::filesystem::is_directory(fileName, ec))
    file.open(fileName, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    response.setStatus(404);
    return;
  }
  handleRequestPiecewise(request, response, file);
}

}  // namespace Wt
