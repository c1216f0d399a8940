// Wt::WFileUpload: the browser's file input; upload() sends the chosen files to the server,
// which spools each to a temporary file.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <Wt/WWebWidget.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Wt {

namespace detail {
struct FileUploadAccess;
}  // namespace detail

/// A widget that lets the user choose files and upload them.
///
/// Nothing is sent until upload() is called (usually from a slot of changed()); the upload
/// then ends with uploaded(), or with fileTooLarge() when the request passes the server's
/// max-request-size. The spooled files are removed with the widget, or when a new upload
/// replaces them, unless stolen.
class WFileUpload : public WWebWidget {
 public:
  /// Creates a file upload widget.
  WFileUpload();
  /// Destroys the widget and removes its spooled files (unless stolen).
  ~WFileUpload() override;

  /// Sets whether the user may choose more than one file.
  void setMultiple(bool multiple);
  /// Returns whether the user may choose more than one file.
  bool multiple() const { return multiple_; }

  /// Sets the size of the file input, in characters.
  void setFileTextSize(int chars);
  /// Returns the size of the file input, in characters.
  int fileTextSize() const { return textSize_; }

  /// Returns the spooled location of the (first) uploaded file, or "".
  std::string spoolFileName() const;
  /// Returns the client's name of the (first) uploaded file.
  WString clientFileName() const;
  /// Returns the content type the client gave for the (first) uploaded file.
  WString contentDescription() const;
  /// Steals the (first) spooled file: it is no longer removed by the toolkit.
  void stealSpooledFile();

  /// Returns whether no file has been uploaded.
  bool empty() const { return files_.empty(); }
  /// Returns whether no file has been uploaded (the older name of empty()).
  bool emptyFileName() const { return empty(); }

  /// Returns the uploaded files.
  const std::vector<Http::UploadedFile>& uploadedFiles() const { return files_; }

  /// Returns whether upload() will start a new upload: files are chosen and none is under way.
  bool canUpload() const;

  /// Sets the accept attribute: file types or extensions, comma separated (a hint to the
  /// browser's file chooser only).
  void setFilters(const std::string& acceptAttributes);
  /// Returns the accept attribute.
  const std::string& filters() const { return filters_; }

  /// Starts uploading the chosen files; does nothing unless canUpload().
  void upload();

  /// Signal emitted when the user chose files.
  EventSignal<>& changed();
  /// Signal emitted when an upload finished, successful or not (check empty()).
  EventSignal<>& uploaded() { return uploaded_; }
  /// Signal emitted with the request's size when an upload passed max-request-size.
  JSignal<::int64_t>& fileTooLarge() { return fileTooLarge_; }
  /// Signal emitted while an upload arrives, with the bytes received and the total.
  Signal<::uint64_t, ::uint64_t>& dataReceived() { return dataReceived_; }

  /// Takes the number of files the page reports chosen.
  void setFormData(const std::string& value) override;

 protected:
  void createDomElement(dom::DomElement& element) override;

 private:
  friend struct detail::FileUploadAccess;

  void replaceFiles(std::vector<Http::UploadedFile> files);

  std::vector<Http::UploadedFile> files_;
  std::string filters_;
  int textSize_ = 20;
  int chosen_ = 0;             // files chosen in the page, as it last reported
  unsigned long uploads_ = 0;  // upload() calls that started an upload
  bool uploading_ = false;
  bool multiple_ = false;
  EventSignal<> uploaded_{"uploaded", this};  // emitted by the server only
  JSignal<::int64_t> fileTooLarge_{this, "fileTooLarge"};
  Signal<::uint64_t, ::uint64_t> dataReceived_;
};

}  // namespace Wt
