// The web layer's door into WFileUpload: what an upload request brings, applied holding the
// session lock, and only while the widget has an upload under way (upload() was called).
#pragma once

#include <Wt/WFileUpload.h>

#include <cstdint>
#include <vector>

namespace Wt::detail {

struct FileUploadAccess {
  /// An upload arrived whole: its files replace the widget's; uploaded() is emitted.
  static void uploadDone(WFileUpload& upload, std::vector<Http::UploadedFile> files);
  /// An upload passed the size limit: nothing of it is kept; fileTooLarge(size), then
  /// uploaded(), are emitted.
  static void tooLarge(WFileUpload& upload, std::int64_t size);
  /// An upload ended without its files (malformed, cut off, not spooled): nothing of it is
  /// kept; uploaded() is emitted.
  static void failed(WFileUpload& upload);
  /// Part of an upload arrived: dataReceived(received, total) is emitted.
  static void progress(WFileUpload& upload, std::uint64_t received, std::uint64_t total);
};

}  // namespace Wt::detail
