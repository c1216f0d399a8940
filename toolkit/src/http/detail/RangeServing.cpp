#include "http/detail/RangeServing.h"

namespace Wt::Http::detail {

BodyPart startEntityResponse(const Request& request, Response& response, std::uint64_t size) {
  response.addHeader("Accept-Ranges", "bytes");
  const ByteRangeSpecifier ranges = request.getRanges(static_cast<std::int64_t>(size));
  BodyPart part;
  if (!ranges.isSatisfiable()) {
    response.setStatus(416);
    response.addHeader("Content-Range", "bytes */" + std::to_string(size));
    response.setContentLength(0);
    return part;
  }
  if (ranges.size() == 1) {
    const ByteRange& range = ranges.front();
    part.offset = range.firstByte();
    part.length = range.lastByte() - range.firstByte() + 1;
    response.setStatus(206);
    response.addHeader("Content-Range", "bytes " + std::to_string(range.firstByte()) + "-" +
                                            std::to_string(range.lastByte()) + "/" +
                                            std::to_string(size));
  } else {
    // No range, or several: the whole entity (a multipart/byteranges answer is not worth it).
    part.length = size;
  }
  response.setContentLength(part.length);
  if (request.method() == "HEAD") part.length = 0;
  return part;
}

}  // namespace Wt::Http::detail
