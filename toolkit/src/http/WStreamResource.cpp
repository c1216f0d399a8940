#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WStreamResource.h>

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "http/detail/RangeServing.h"

namespace Wt {

WStreamResource::WStreamResource() : WStreamResource("text/plain") {}

WStreamResource::WStreamResource(const std::string& mimeType) : mimeType_(mimeType) {}

WStreamResource::~WStreamResource() { beingDeleted(); }

void WStreamResource::setMimeType(const std::string& mimeType) {
  std::lock_guard<std::mutex> lock(mutex_);
  mimeType_ = mimeType;
}

const std::string& WStreamResource::mimeType() const { return mimeType_; }

void WStreamResource::setBufferSize(int size) {
  std::lock_guard<std::mutex> lock(mutex_);
  bufferSize_ = std::max(size, 1);
}

int WStreamResource::bufferSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bufferSize_;
}

void WStreamResource::handleRequestPiecewise(const Http::Request& request, Http::Response& response,
                                             std::istream& input) {
  std::string mimeType;
  int bufferSize = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mimeType = mimeType_;
    bufferSize = bufferSize_;
  }
  if (!mimeType.empty()) response.setMimeType(mimeType);

  // The size decides the ranges; a stream that cannot tell it is sent whole, to its end.
  bool sized = false;
  std::uint64_t size = 0;
  const std::istream::pos_type start = input.tellg();
  if (start != std::istream::pos_type(-1) && input.seekg(0, std::ios::end)) {
    const std::istream::pos_type end = input.tellg();
    if (end != std::istream::pos_type(-1) && end >= start && input.seekg(start)) {
      sized = true;
      size = static_cast<std::uint64_t>(end - start);
    }
  }
  input.clear();

  std::uint64_t remaining = ~std::uint64_t(0);
  if (sized) {
    const Http::detail::BodyPart part = Http::detail::startEntityResponse(request, response, size);
    if (part.length == 0) return;
    input.seekg(start + static_cast<std::streamoff>(part.offset));
    remaining = part.length;
  } else if (request.method() == "HEAD") {
    return;
  }

  std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
  std::ostream& out = response.out();
  while (remaining > 0 && input) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
    input.read(buffer.data(), static_cast<std::streamsize>(want));
    const std::streamsize got = input.gcount();
    if (got <= 0) break;
    out.write(buffer.data(), got);
    remaining -= static_cast<std::uint64_t>(got);
  }
}

}  // namespace Wt
