#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WMemoryResource.h>

#include <ostream>

#include "http/detail/RangeServing.h"

namespace Wt {

WMemoryResource::WMemoryResource() : WMemoryResource("text/plain") {}

WMemoryResource::WMemoryResource(const std::string& mimeType)
    : mimeType_(mimeType), data_(std::make_shared<const std::vector<unsigned char>>()) {}

WMemoryResource::WMemoryResource(const std::string& mimeType,
                                 const std::vector<unsigned char>& data)
    : mimeType_(mimeType), data_(std::make_shared<const std::vector<unsigned char>>(data)) {}

WMemoryResource::~WMemoryResource() { beingDeleted(); }

void WMemoryResource::setData(const std::vector<unsigned char>& data) {
  auto copy = std::make_shared<const std::vector<unsigned char>>(data);
  {
    std::lock_guard<std::mutex> lock(dataMutex_);
    data_.swap(copy);
  }
  // The old data goes when the last request serving it ends.
  copy.reset();
  setChanged();
}

void WMemoryResource::setData(const unsigned char* data, int count) {
  if (!data || count <= 0)
    setData(std::vector<unsigned char>());
  else
    setData(std::vector<unsigned char>(data, data + count));
}

const std::vector<unsigned char> WMemoryResource::data() const {
  std::lock_guard<std::mutex> lock(dataMutex_);
  return *data_;
}

void WMemoryResource::setMimeType(const std::string& mimeType) {
  std::lock_guard<std::mutex> lock(dataMutex_);
  mimeType_ = mimeType;
}

const std::string WMemoryResource::mimeType() const {
  std::lock_guard<std::mutex> lock(dataMutex_);
  return mimeType_;
}

void WMemoryResource::handleRequest(const Http::Request& request, Http::Response& response) {
  std::shared_ptr<const std::vector<unsigned char>> data;
  std::string mimeType;
  {
    std::lock_guard<std::mutex> lock(dataMutex_);
    data = data_;
    mimeType = mimeType_;
  }
  if (!mimeType.empty()) response.setMimeType(mimeType);
  const Http::detail::BodyPart part =
      Http::detail::startEntityResponse(request, response, data->size());
  if (part.length > 0)
    response.out().write(reinterpret_cast<const char*>(data->data() + part.offset),
                         static_cast<std::streamsize>(part.length));
}

}  // namespace Wt
