// Wt::WFileDropWidget: a container onto which the user drops files (or folders, or picks them
// in the browser's dialog); the files are then uploaded to the server one after the other.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

namespace detail {
struct FileDropAccess;
}  // namespace detail

/// What clicking a file drop widget opens.
enum class FilePickerType {
  None = 0,               ///< nothing
  FileSelection = 1,      ///< the browser's file dialog
  DirectorySelection = 2  ///< the browser's folder dialog
};

/// A widget that accepts files (and folders) dropped on it and uploads them.
///
/// A drop emits drop() with the new entries, which are appended to uploads(); the files are
/// then uploaded in order, each in a request of its own counted against max-request-size on
/// the bytes that arrive: newUpload() before a file's bytes are asked for, then uploaded(),
/// tooLarge() or uploadFailed(); doneUploading() once the queue is empty. The records belong
/// to the widget: remove() or the widget's destruction deletes them and their spooled files.
/// A widget keeps at most 10,000 records (files and folders); what a drop brings past that
/// is skipped, with a warning in the log.
class WFileDropWidget : public WContainerWidget {
 public:
  /// One dropped file, as the browser described it.
  class File : public WObject {
   public:
    ~File() override;

    /// Returns the file name the browser reported (data only, never a server path).
    const std::string& clientFileName() const { return clientFileName_; }
    /// Returns the path inside a dropped folder, or "" for a file dropped on its own.
    const std::string& path() const { return path_; }
    /// Returns whether this is a folder.
    virtual bool directory() const { return false; }
    /// Returns the MIME type the browser reported.
    const std::string& mimeType() const { return mimeType_; }
    /// Returns the size in bytes the browser reported.
    ::uint64_t size() const { return size_; }

    /// Returns the uploaded file; throws WException before uploadFinished().
    const Http::UploadedFile& uploadedFile() const;
    /// Returns whether the file's bytes have arrived.
    bool uploadFinished() const { return finished_; }

    /// Signal emitted as the bytes arrive: received and total.
    Signal<::uint64_t, ::uint64_t>& dataReceived() { return dataReceived_; }
    /// Signal emitted when this file's upload has finished.
    Signal<>& uploaded() { return uploaded_; }

    /// Sets whether the widget's JavaScript filter processes this file.
    void setFilterEnabled(bool enabled) { filterEnabled_ = enabled; }
    /// Returns whether the JavaScript filter processes this file.
    bool filterEnabled() const { return filterEnabled_; }
    /// Returns whether the JavaScript filter has run on this file.
    bool isFiltered() const { return filtered_; }

   protected:
    File(std::string clientFileName, std::string path, std::string mimeType, ::uint64_t size);

   private:
    friend class WFileDropWidget;
    friend struct detail::FileDropAccess;

    std::string clientFileName_;
    std::string path_;
    std::string mimeType_;
    ::uint64_t size_ = 0;
    Http::UploadedFile uploadedFile_;
    bool finished_ = false;
    bool cancelled_ = false;
    bool filterEnabled_ = true;
    bool filtered_ = false;
    std::string key_;       // the page's name for the file's bytes
    unsigned long serial_;  // names its upload request
    Signal<::uint64_t, ::uint64_t> dataReceived_;
    Signal<> uploaded_;
  };

  /// One dropped folder; its files are uploaded as files of their own.
  class Directory : public File {
   public:
    /// Returns true.
    bool directory() const override { return true; }
    /// Returns the entries of the folder, in the order the browser listed them.
    std::vector<File*> contents() const { return contents_; }

   private:
    friend class WFileDropWidget;
    Directory(std::string name, std::string path) : File(std::move(name), std::move(path), "", 0) {}
    std::vector<File*> contents_;
  };

  /// Creates an empty drop area (style class Wt-filedropzone).
  WFileDropWidget();
  /// Destroys the widget, its records and their spooled files.
  ~WFileDropWidget() override;

  /// Returns the files known to the widget: queued, uploading, done or cancelled.
  std::vector<File*> uploads() const { return uploads_; }
  /// Returns the index in uploads() of the file being uploaded (uploads().size() when idle).
  int currentIndex() const { return static_cast<int>(current_); }

  /// Cancels a queued or running upload; the file stays in uploads().
  void cancelUpload(File* file);
  /// Removes a file before currentIndex() and deletes it; false for any other file.
  bool remove(File* file);
  /// Deletes the records of dropped folders (their files stay).
  void cleanDirectoryResources();

  /// Sets whether drops are accepted at all.
  void setAcceptDrops(bool enable);
  /// Returns whether drops are accepted.
  bool acceptDrops() const { return acceptDrops_; }
  /// Sets the accept attribute of the file dialog (MIME types or extensions, comma separated).
  void setFilters(const std::string& acceptAttributes);
  /// Returns the accept attribute.
  const std::string& filters() const { return filters_; }
  /// Sets whether the widget is highlighted while files are dragged anywhere on the page.
  void setDropIndicationEnabled(bool enable);
  /// Returns whether the widget is highlighted for drags anywhere on the page.
  bool dropIndicationEnabled() const { return dropIndication_; }
  /// Sets whether files dropped anywhere on the page come to this widget.
  void setGlobalDropEnabled(bool enable);
  /// Returns whether files dropped anywhere on the page come to this widget.
  bool globalDropEnabled() const { return globalDrop_; }
  /// Sets what a click on the widget opens.
  void setOnClickFilePicker(FilePickerType type);
  /// Returns what a click on the widget opens.
  FilePickerType onClickFilePicker() const { return picker_; }
  /// Opens the browser's file dialog.
  void openFilePicker();
  /// Opens the browser's folder dialog.
  void openDirectoryPicker();
  /// Sets whether folders may be dropped, and whether their subfolders are walked.
  void setAcceptDirectories(bool enable, bool recursive = false);
  /// Returns whether folders may be dropped.
  bool acceptDirectories() const { return acceptDirectories_; }
  /// Returns whether the subfolders of dropped folders are walked.
  bool acceptDirectoriesRecursive() const { return recursive_; }

  /// Signal emitted once per drop with its new entries.
  Signal<std::vector<File*>>& drop() { return drop_; }
  /// Signal emitted before the bytes of the next file are asked for.
  Signal<File*>& newUpload() { return newUpload_; }
  /// Signal emitted when a file's upload has finished.
  Signal<File*>& uploaded() { return uploadedSignal_; }
  /// Signal emitted with the size when a file passes max-request-size; its upload is skipped.
  Signal<File*, ::uint64_t>& tooLarge() { return tooLarge_; }
  /// Signal emitted when an upload failed for another reason.
  Signal<File*>& uploadFailed() { return uploadFailed_; }
  /// Signal emitted when the queue has been worked through.
  Signal<>& doneUploading() { return doneUploading_; }

 protected:
  void createDomElement(dom::DomElement& element) override;
  /// Ties the records to the widget's session.
  void sessionChanged() override;

 private:
  friend struct detail::FileDropAccess;

  void onDropped(const std::string& description);
  void startNext(bool afterUpload);
  void finishCurrent();
  File* currentFile() const;

  std::vector<std::unique_ptr<File>> records_;  // every record, folders too
  std::vector<File*> uploads_;                  // the files, in the order they upload
  std::size_t current_ = 0;
  unsigned long serials_ = 0;
  unsigned long requested_ = 0;  // the serial of the upload the page was asked for, or 0
  unsigned long picks_ = 0;      // dialogs opened from the server
  bool pickDirectory_ = false;
  bool acceptDrops_ = true;
  bool acceptDirectories_ = false;
  bool recursive_ = false;
  bool dropIndication_ = false;
  bool globalDrop_ = false;
  bool warnedFull_ = false;  // a drop past the records' bound was logged
  FilePickerType picker_ = FilePickerType::FileSelection;
  std::string filters_;
  std::string requestedKey_;
  JSignal<std::string> dropped_{this, "filesdropped"};
  Signal<std::vector<File*>> drop_;
  Signal<File*> newUpload_;
  Signal<File*> uploadedSignal_;
  Signal<File*, ::uint64_t> tooLarge_;
  Signal<File*> uploadFailed_;
  Signal<> doneUploading_;
};

}  // namespace Wt
