#include <Wt/WFileUpload.h>
#include <Wt/WTheme.h>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "dom/DomProperties.h"
#include "http/detail/Spool.h"
#include "widgets/detail/FileUploadAccess.h"

namespace Wt {

WFileUpload::WFileUpload() {
  setInline(true);
  setThemeRole(FormControlRole);  // Bootstrap 5 styles its input as a form control
}

WFileUpload::~WFileUpload() { replaceFiles({}); }

void WFileUpload::setMultiple(bool multiple) { assignAndRepaint(multiple_, multiple); }

void WFileUpload::setFileTextSize(int chars) { assignAndRepaint(textSize_, chars); }

std::string WFileUpload::spoolFileName() const {
  return files_.empty() ? std::string() : files_.front().spoolFileName();
}

WString WFileUpload::clientFileName() const {
  return files_.empty() ? WString() : WString::fromUTF8(files_.front().clientFileName());
}

WString WFileUpload::contentDescription() const {
  return files_.empty() ? WString() : WString::fromUTF8(files_.front().contentType());
}

void WFileUpload::stealSpooledFile() {
  if (!files_.empty()) files_.front().stealSpoolFile();
}

bool WFileUpload::canUpload() const { return chosen_ > 0 && !uploading_; }

void WFileUpload::setFilters(const std::string& acceptAttributes) {
  assignAndRepaint(filters_, acceptAttributes);
}

void WFileUpload::upload() {
  if (!canUpload()) return;
  uploading_ = true;
  ++uploads_;
  repaint();  // the page starts it when the new count arrives
}

EventSignal<>& WFileUpload::changed() { return eventSignal<NoClass>(dom::events::change); }

void WFileUpload::setFormData(const std::string& value) {
  int count = 0;
  if (detail::parseInt(value, count) && count >= 0) chosen_ = count;
}

void WFileUpload::replaceFiles(std::vector<Http::UploadedFile> files) {
  // Removed now, whoever else still holds a record of them: they were this upload's.
  for (const Http::UploadedFile& file : files_)
    Http::detail::UploadedFileAccess::removeSpooled(file);
  files_ = std::move(files);
}

void WFileUpload::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("input");
  element.setAttribute("type", "file");
  element.setAttribute("name", id());
  element.setKind("fileupload");
  if (multiple_) element.setAttribute("multiple", "multiple");
  if (!filters_.empty()) element.setAttribute("accept", filters_);
  if (textSize_ > 0) element.setAttribute("size", detail::formatInt(textSize_));
  if (uploads_ > 0)
    element.setProperty(dom::properties::upload,
                        detail::formatInt(static_cast<long long>(uploads_)));
}

namespace detail {

// Only an upload the program started with upload() is taken: a request the page was never
// asked for (a forged one, or a second one for the same upload()) changes nothing, and its
// files go with their records.

void FileUploadAccess::uploadDone(WFileUpload& upload, std::vector<Http::UploadedFile> files) {
  if (!upload.uploading_) return;
  upload.uploading_ = false;
  upload.replaceFiles(std::move(files));
  upload.uploaded_.emit();
}

void FileUploadAccess::tooLarge(WFileUpload& upload, std::int64_t size) {
  if (!upload.uploading_) return;
  upload.uploading_ = false;
  upload.replaceFiles({});
  upload.fileTooLarge_.emit(size);
  upload.uploaded_.emit();
}

void FileUploadAccess::failed(WFileUpload& upload) {
  if (!upload.uploading_) return;
  upload.uploading_ = false;
  upload.replaceFiles({});
  upload.uploaded_.emit();
}

void FileUploadAccess::progress(WFileUpload& upload, std::uint64_t received, std::uint64_t total) {
  if (upload.uploading_) upload.dataReceived_.emit(received, total);
}

}  // namespace detail

}  // namespace Wt
