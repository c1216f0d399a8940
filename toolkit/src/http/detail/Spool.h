// Spooling uploaded bytes to temporary files: a file made with a random name (from the OS
// random source, never from anything the client sent) under the temporary directory, mode
// 0600, opened exclusively; and the toolkit's side of UploadedFile (records that own their
// spooled file, and removing it).
#pragma once

#include <Wt/Http/Request.h>

#include <cstddef>
#include <memory>
#include <string>

namespace Wt::Http::detail {

/// The directory spooled files go to: $TMPDIR when it is an absolute path to a directory,
/// else /tmp.
std::string spoolDirectory();

/// One temporary file being written. Removed on destruction unless released.
class SpoolFile {
 public:
  /// Creates a new file under directory; null (and error set) when it cannot be made.
  static std::unique_ptr<SpoolFile> create(const std::string& directory, std::string& error);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  /// Appends bytes; false when the write failed (disk full).
  bool write(const char* data, std::size_t size);
  /// Closes the file and hands its path over: the file stays.
  std::string release();
  /// Returns the file's path.
  const std::string& path() const { return path_; }
  /// Returns the number of bytes written.
  std::size_t size() const { return size_; }

 private:
  SpoolFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
  std::size_t size_ = 0;
};

/// The toolkit's door to UploadedFile.
struct UploadedFileAccess {
  /// A record that owns the spooled file at path: removed with the last record, or by
  /// removeSpooled(), unless stolen.
  static UploadedFile adopt(std::string path, std::string clientFileName, std::string contentType);
  /// Removes the record's spooled file now, unless it is stolen or not the toolkit's.
  static void removeSpooled(const UploadedFile& file);
};

}  // namespace Wt::Http::detail
