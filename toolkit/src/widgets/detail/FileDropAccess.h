// The web layer's door into WFileDropWidget: what one file's upload request brings, applied
// holding the session lock, and only while that file is the one the page was asked to send
// (the request names it by its serial).
#pragma once

#include <Wt/WFileDropWidget.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Wt::detail {

struct FileDropAccess {
  /// The file arrived whole: it becomes the record's upload; uploaded() is emitted.
  static void uploadDone(WFileDropWidget& widget, unsigned long serial,
                         std::vector<Http::UploadedFile> files);
  /// The request passed the size limit: tooLarge(file, size) is emitted.
  static void tooLarge(WFileDropWidget& widget, unsigned long serial, std::uint64_t size);
  /// The request ended without the file: uploadFailed(file) is emitted.
  static void failed(WFileDropWidget& widget, unsigned long serial);
  /// Part of the file arrived: the record's dataReceived(received, total) is emitted.
  static void progress(WFileDropWidget& widget, unsigned long serial, std::uint64_t received,
                       std::uint64_t total);
  /// Takes a drop as the page describes it (a JSON array of entries), as the page's signal
  /// does.
  static void dropped(WFileDropWidget& widget, const std::string& description) {
    widget.onDropped(description);
  }
  /// Returns the serial of the upload the page was asked for, or 0.
  static unsigned long requested(const WFileDropWidget& widget) { return widget.requested_; }
};

}  // namespace Wt::detail
