/*
 * Turns the page's JSON description of a drop into File and Directory records owned by records_,
 * and queues the files in uploads_ to be fetched one at a time. startNext() skips cancelled files,
 * gives the next one a fresh serial and renders "key serial" as requestedKey_, which the page
 * answers through the FileDropAccess callbacks. Each callback acts only for the serial now
 * requested, then finishCurrent() advances current_ and startNext() goes on. Entries of uploads_
 * before current_ are handled and those from it on are pending. Signals are emitted under
 * observing pointers because their handlers may destroy the widget or a record.
 */
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Value.h>
#include <Wt/WException.h>
#include <Wt/WFileDropWidget.h>

#include <Wt/Core/observing_ptr.hpp>
#include <algorithm>

#include "core/detail/log.h"
#include "core/detail/number.h"
#include "core/detail/utf8.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomProperties.h"
#include "http/detail/Spool.h"
#include "widgets/detail/FileDropAccess.h"

namespace Wt {

namespace {

// What one drop may bring: the page's description is untrusted text.
constexpr std::size_t kMaxEntries = 1000;
// The records one widget keeps across drops, until remove() or cleanDirectoryResources().
constexpr std::size_t kMaxRecords = 10'000;
// kMaxDepth bounds the folder nesting that the recursive take follows. kMaxKey bounds the length
// of a file's key.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxKey = 32;

// A member that is missing and one of the wrong type both give null, so callers treat them alike.
const Json::Value* member(const Json::Object& object, const char* name, Json::Type type) {
  const auto it = object.find(name);
  return it != object.end() && it->second.type() == type ? &it->second : nullptr;
}

// Text of the page, well-formed whatever the page sent.
std::string stringMember(const Json::Object& object, const char* name) {
  const Json::Value* value = member(object, name, Json::Type::String);
  // A missing or non-string member gives an empty string.
  return value ? detail::repairUtf8(value->asUTF8()) : std::string();
}

::uint64_t sizeMember(const Json::Object& object) {
  const Json::Value* value = member(object, "s", Json::Type::Number);
  if (!value) return 0;
  // NaN fails size >= 0, so the negated test catches it along with negative sizes. All such sizes
  // become 0, which progress() reads as an unknown size.
  const double size = static_cast<double>(*value);
  // Up to 2^53, the largest size a page's number carries exactly.
  if (!(size >= 0) || size > 9007199254740992.0) return 0;
  return static_cast<::uint64_t>(size);
}

bool isKey(const std::string& key) {
  // Only 1 to 32 lowercase ASCII letters and digits are accepted, so a key never holds the space
  // that separates it from the serial in requestedKey_.
  if (key.empty() || key.size() > kMaxKey) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

WFileDropWidget::File::File(std::string clientFileName, std::string path, std::string mimeType,
                            ::uint64_t size)
    : clientFileName_(std::move(clientFileName)),
      path_(std::move(path)),
      mimeType_(std::move(mimeType)),
      size_(size) {}

// Each record owns its spooled file: destroying the record, through remove() for example, deletes
// that file.
WFileDropWidget::File::~File() { Http::detail::UploadedFileAccess::removeSpooled(uploadedFile_); }

const Http::UploadedFile& WFileDropWidget::File::uploadedFile() const {
  // Throws until uploadDone() has stored the file and set finished_.
  if (!finished_) throw WException("WFileDropWidget::File: the upload has not finished");
  return uploadedFile_;
}

WFileDropWidget::WFileDropWidget() {
  addStyleClass("Wt-filedropzone");
  dropped_.connect([this](const std::string& description) { onDropped(description); });
}

WFileDropWidget::~WFileDropWidget() = default;

WFileDropWidget::File* WFileDropWidget::currentFile() const {
  // Null while no request is under way (requested_ is 0) or once the queue has run out.
  return requested_ != 0 && current_ < uploads_.size() ? uploads_[current_] : nullptr;
}

void WFileDropWidget::onDropped(const std::string& description) {
  // While drops are disabled, a description is dropped without any parsing.
  if (!acceptDrops_) return;
  Json::Value parsed;
  Json::ParseError error;
  if (!Json::parse(detail::repairUtf8(description), parsed, error) ||
      parsed.type() != Json::Type::Array) {
    detail::logWarning("WFileDropWidget: a drop the page described badly was ignored");
    return;
  }
  // Counts the records made in this drop at every level, against kMaxEntries.
  std::size_t entries = 0;
  bool full = false;  // the widget keeps kMaxRecords: what is left of the drop is skipped
  std::vector<File*> dropped;
  // Makes the records of a list of entries; files join the upload queue in order.
  auto take = [&](auto& self, const Json::Array& list, int depth, Directory* parent) -> void {
    for (const Json::Value& value : list) {
      // The check repeats at each level, so once the limit is hit every enclosing loop stops on
      // its next entry too.
      if (entries >= kMaxEntries) return;
      if (records_.size() >= kMaxRecords) {
        full = true;
        return;
      }
      // An entry that is not an object is skipped and not counted.
      if (value.type() != Json::Type::Object) continue;
      const Json::Object& entry = value;
      const Json::Value* children = member(entry, "d", Json::Type::Array);
      std::unique_ptr<File> record;
      if (children) {
        // A skipped folder takes all its contents with it. With recursive_ off, a top-level folder
        // is kept together with its files, but its subfolders are not.
        if (!acceptDirectories_ || (parent && !recursive_) || depth >= kMaxDepth) continue;
        record.reset(new Directory(stringMember(entry, "n"), stringMember(entry, "p")));
      } else {
        std::string key = stringMember(entry, "k");
        // A file without a valid key is skipped, since the key is what the page is asked to send.
        if (!isKey(key)) continue;
        record.reset(new File(stringMember(entry, "n"), stringMember(entry, "p"),
                              stringMember(entry, "t"), sizeMember(entry)));
        record->key_ = std::move(key);
      }
      ++entries;
      // Records follow the widget's session lock, and sessionChanged() keeps them in step.
      record->setSessionLock(sessionLock());
      File* file = record.get();
      records_.push_back(std::move(record));
      // Only top-level entries reach the drop_ signal; nested ones are listed in their folder's
      // contents_.
      if (parent)
        parent->contents_.push_back(file);
      else
        dropped.push_back(file);
      // The folder is recorded before its contents, so records_ and the upload queue both follow
      // depth-first order.
      if (children)
        self(self, static_cast<const Json::Array&>(*children), depth + 1,
             static_cast<Directory*>(file));
      else
        uploads_.push_back(file);
    }
  };
  take(take, static_cast<const Json::Array&>(parsed), 0, nullptr);
  // Once per filling up: a page that keeps dropping does not fill the log.
  if (full && !warnedFull_)
    detail::logWarning("WFileDropWidget: the widget keeps " + std::to_string(kMaxRecords) +
                       " files and folders; the rest of a drop was skipped (remove() the files "
                       "already handled)");
  // Clearing the flag after a drop that did not fill up lets the next fill-up warn again.
  warnedFull_ = full;
  // A drop that made no records emits nothing.
  if (dropped.empty()) return;
  Core::observing_ptr<WFileDropWidget> self(this);
  drop_.emit(dropped);
  // If a request is already under way, the new files wait in the queue, and the end of the current
  // upload starts them.
  if (self && requested_ == 0) startNext(false);
}

void WFileDropWidget::startNext(bool afterUpload) {
  while (current_ < uploads_.size() && uploads_[current_]->cancelled_) ++current_;
  if (current_ >= uploads_.size()) {
    requested_ = 0;
    if (!requestedKey_.empty()) {
      requestedKey_.clear();  // the page lets go of a request still under way
      repaint();
    }
    // doneUploading_ fires only when an upload ended the queue, not when a drop brought no files.
    if (afterUpload) doneUploading_.emit();
    return;
  }
  File* file = uploads_[current_];
  // Serials only grow, so a late reply for an earlier request no longer matches requested_: after
  // serial 3 is cancelled and serial 4 is asked for, a reply carrying 3 is ignored.
  file->serial_ = ++serials_;
  requested_ = file->serial_;
  // For the key "a1" and serial 4 this gives "a1 4".
  requestedKey_ = file->key_ + " " + detail::formatInt(static_cast<long long>(file->serial_));
  repaint();
  newUpload_.emit(file);
}

void WFileDropWidget::finishCurrent() {
  // Clearing requested_ makes requestedFile() refuse any later reply for the same serial.
  ++current_;
  requested_ = 0;
}

void WFileDropWidget::cancelUpload(File* file) {
  const auto it = std::find(uploads_.begin(), uploads_.end(), file);
  // Only a queued file that has neither finished nor been cancelled changes.
  if (it == uploads_.end() || file->finished_ || file->cancelled_) return;
  file->cancelled_ = true;
  // Cancelling the current file moves on at once. A file still waiting is only marked, and
  // startNext() skips it later.
  if (file == currentFile()) {
    finishCurrent();
    startNext(true);
  }
}

bool WFileDropWidget::remove(File* file) {
  const auto it = std::find(uploads_.begin(), uploads_.end(), file);
  // Only handled files, those before current_, can be removed. The current file and pending ones
  // give false.
  if (it == uploads_.end() || static_cast<std::size_t>(it - uploads_.begin()) >= current_)
    return false;
  uploads_.erase(it);
  // Keeps current_ on the same pending file after the erase.
  --current_;
  for (const auto& record : records_)
    if (auto* folder = dynamic_cast<Directory*>(record.get())) std::erase(folder->contents_, file);
  // This destroys the record and its spooled file, so the pointer must not be used after true.
  std::erase_if(records_, [file](const std::unique_ptr<File>& r) { return r.get() == file; });
  return true;
}

void WFileDropWidget::cleanDirectoryResources() {
  // Only folder records go; their files stay in records_ and uploads_.
  std::erase_if(records_, [](const std::unique_ptr<File>& r) { return r->directory(); });
}

void WFileDropWidget::setAcceptDrops(bool enable) { assignAndRepaint(acceptDrops_, enable); }

void WFileDropWidget::setFilters(const std::string& acceptAttributes) {
  assignAndRepaint(filters_, acceptAttributes);
}

void WFileDropWidget::setDropIndicationEnabled(bool enable) {
  assignAndRepaint(dropIndication_, enable);
}

void WFileDropWidget::setGlobalDropEnabled(bool enable) { assignAndRepaint(globalDrop_, enable); }

void WFileDropWidget::setOnClickFilePicker(FilePickerType type) {
  // Only the three listed values are stored; any other value of the type leaves picker_ as it was.
  switch (type) {
    case FilePickerType::None:
    case FilePickerType::FileSelection:
    case FilePickerType::DirectorySelection:
      assignAndRepaint(picker_, type);
      break;
  }
}

void WFileDropWidget::openFilePicker() {
  // The count changes the rendered property on every call, so the page sees a new request even
  // when the kind repeats.
  ++picks_;
  pickDirectory_ = false;
  repaint();
}

void WFileDropWidget::openDirectoryPicker() {
  ++picks_;
  pickDirectory_ = true;
  repaint();
}

void WFileDropWidget::setAcceptDirectories(bool enable, bool recursive) {
  assignAndRepaint(acceptDirectories_, enable);
  assignAndRepaint(recursive_, recursive);
}

void WFileDropWidget::sessionChanged() {
  WContainerWidget::sessionChanged();
  // Keeps every record on the widget's current session lock.
  for (const auto& record : records_) record->setSessionLock(sessionLock());
}

void WFileDropWidget::createDomElement(dom::DomElement& element) {
  WContainerWidget::createDomElement(element);
  element.setKind("filedrop");
  element.setAttribute(dom::attributes::drops, acceptDrops_ ? "1" : "0");
  // 0 takes no folders, 1 takes top-level folders only, and 2 takes nested ones as well.
  element.setAttribute(dom::attributes::dirs, acceptDirectories_ ? (recursive_ ? "2" : "1") : "0");
  element.setAttribute(dom::attributes::picker,
                       detail::formatInt(static_cast<long long>(static_cast<int>(picker_))));
  if (!filters_.empty()) element.setAttribute(dom::attributes::accept, filters_);
  if (dropIndication_) element.setAttribute(dom::attributes::indicate, "1");
  if (globalDrop_) element.setAttribute(dom::attributes::global, "1");
  // Written once any request has been made, so an empty key after the queue runs out also reaches
  // the page.
  if (serials_ > 0) element.setProperty(dom::properties::upload, requestedKey_);
  // A property reaches an element already on the page; an element written anew (its parent
  // rendered again) finds the request waiting for it here.
  if (!requestedKey_.empty()) element.setAttribute(dom::attributes::upload, requestedKey_);
  // The count and the kind, "d" for a folder or "f" for files, go together, for example "3 d".
  if (picks_ > 0)
    element.setProperty(dom::properties::pick, detail::formatInt(static_cast<long long>(picks_)) +
                                                   (pickDirectory_ ? " d" : " f"));
}

namespace detail {

namespace {

// The file the page was asked to send under that serial, or null: a request for another (a
// forged one, one for a cancelled file, or a second one) changes nothing.
WFileDropWidget::File* requestedFile(WFileDropWidget& widget, unsigned long serial) {
  // Serial 0 is never issued, since serials_ is raised before use, and requested_ is 0 while no
  // request is under way.
  if (serial == 0 || serial != FileDropAccess::requested(widget)) return nullptr;
  const std::vector<WFileDropWidget::File*> uploads = widget.uploads();
  const auto index = static_cast<std::size_t>(widget.currentIndex());
  return index < uploads.size() ? uploads[index] : nullptr;
}

}  // namespace

void FileDropAccess::uploadDone(WFileDropWidget& widget, unsigned long serial,
                                std::vector<Http::UploadedFile> files) {
  // Every callback starts here, so only the file now requested is ever touched.
  WFileDropWidget::File* file = requestedFile(widget, serial);
  if (!file) return;
  // A reply with no file counts as a failure of the same request.
  if (files.empty()) {
    failed(widget, serial);
    return;
  }
  // One file per request: any other part the request carried goes with its record.
  file->uploadedFile_ = std::move(files.front());
  // Lets uploadedFile() return the file and makes cancelUpload() ignore it.
  file->finished_ = true;
  // The file is past current_ before any handler runs, so a handler may remove() it; the record
  // pointer below tells whether it still exists.
  widget.finishCurrent();
  Core::observing_ptr<WFileDropWidget> self(&widget);
  Core::observing_ptr<WFileDropWidget::File> record(file);
  file->uploaded_.emit();
  if (self && record) widget.uploadedSignal_.emit(file);
  // The next request starts only if the widget survived and no handler has already made one.
  if (self && widget.requested_ == 0) widget.startNext(true);
}

void FileDropAccess::tooLarge(WFileDropWidget& widget, unsigned long serial, std::uint64_t size) {
  WFileDropWidget::File* file = requestedFile(widget, serial);
  if (!file) return;
  // finished_ stays false, so uploadedFile() still throws for this record.
  widget.finishCurrent();
  Core::observing_ptr<WFileDropWidget> self(&widget);
  widget.tooLarge_.emit(file, size);
  if (self && widget.requested_ == 0) widget.startNext(true);
}

void FileDropAccess::failed(WFileDropWidget& widget, unsigned long serial) {
  WFileDropWidget::File* file = requestedFile(widget, serial);
  if (!file) return;
  widget.finishCurrent();
  Core::observing_ptr<WFileDropWidget> self(&widget);
  widget.uploadFailed_.emit(file);
  if (self && widget.requested_ == 0) widget.startNext(true);
}

void FileDropAccess::progress(WFileDropWidget& widget, unsigned long serial, std::uint64_t received,
                              std::uint64_t total) {
  WFileDropWidget::File* file = requestedFile(widget, serial);
  if (!file) return;
  // The request carries the multipart framing too: the file's own size bounds what is shown.
  if (file->size_ > 0) {
    total = file->size_;
    received = std::min(received, total);
  }
  file->dataReceived_.emit(received, total);
}

}  // namespace detail

}  // namespace Wt
