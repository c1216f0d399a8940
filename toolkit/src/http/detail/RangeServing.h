// Serving an entity of known size with a single byte range, shared by the stream and memory
// resources.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>

#include <cstdint>
#include <string>

namespace Wt::Http::detail {

/// The bytes of the entity a response carries.
struct BodyPart {
  std::uint64_t offset = 0;  ///< where they start
  std::uint64_t length = 0;  ///< how many
};

/// Sets the status, Accept-Ranges, Content-Range and Content-Length of a response to request
/// for an entity of size bytes, and returns the part to write: all of it (200), one range
/// (206), or nothing (416). HEAD gets the same head and an empty part.
BodyPart startEntityResponse(const Request& request, Response& response, std::uint64_t size);

}  // namespace Wt::Http::detail
