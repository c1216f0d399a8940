#include "web/Upload.h"

#include <Wt/WApplication.h>
#include <Wt/WFileDropWidget.h>
#include <Wt/WFileUpload.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/detail/log.h"
#include "http/detail/FormParsing.h"
#include "http/detail/HeaderText.h"
#include "http/detail/MultipartParser.h"
#include "http/detail/Spool.h"
#include "web/Admission.h"
#include "web/ApplicationState.h"
#include "web/Random.h"
#include "web/Responses.h"
#include "web/Session.h"
#include "widgets/detail/FileDropAccess.h"
#include "widgets/detail/FileUploadAccess.h"

namespace Wt::web {

namespace {

using Http::detail::MultipartFailure;
using Http::detail::MultipartParser;
using Http::detail::PartHead;
using Http::detail::RequestData;

constexpr std::uint64_t kProgressStep = 64 * 1024;  // bytes between progress reports
constexpr std::size_t kMaxFiles = 100;              // files in one upload

const std::string* header(const RequestData& request, std::string_view name) {
  return Http::detail::findHeader(request, name);
}

// The upload controls a request may be for: a file input, or one file of a drop area (named
// by the request's serial, so that only the file the page was asked for is taken).
struct InputTarget {
  WFileUpload& upload;
  void done(std::vector<Http::UploadedFile> files) {
    detail::FileUploadAccess::uploadDone(upload, std::move(files));
  }
  void tooLarge(std::uint64_t size) {
    detail::FileUploadAccess::tooLarge(
        upload, static_cast<std::int64_t>(
                    std::min<std::uint64_t>(size, std::numeric_limits<std::int64_t>::max())));
  }
  void failed() { detail::FileUploadAccess::failed(upload); }
  void progress(std::uint64_t received, std::uint64_t total) {
    detail::FileUploadAccess::progress(upload, received, total);
  }
};

struct DropTarget {
  WFileDropWidget& widget;
  unsigned long serial;
  void done(std::vector<Http::UploadedFile> files) {
    detail::FileDropAccess::uploadDone(widget, serial, std::move(files));
  }
  void tooLarge(std::uint64_t size) { detail::FileDropAccess::tooLarge(widget, serial, size); }
  void failed() { detail::FileDropAccess::failed(widget, serial); }
  void progress(std::uint64_t received, std::uint64_t total) {
    detail::FileDropAccess::progress(widget, serial, received, total);
  }
};

// Runs body on the upload control with that id, holding the session lock, if it is still one
// of the session's tree.
template <typename Body>
void onWidget(const std::string& widgetId, unsigned long serial, Body body) {
  WApplication* app = WApplication::instance();
  if (!app) return;
  WWidget* widget = ApplicationAccess::state(*app).tree.find(widgetId);
  if (auto* upload = dynamic_cast<WFileUpload*>(widget)) {
    InputTarget target{*upload};
    body(target);
  } else if (auto* drop = dynamic_cast<WFileDropWidget*>(widget)) {
    DropTarget target{*drop, serial};
    body(target);
  }
}

class Upload final : public Http::detail::UploadSink, private Http::detail::MultipartHandler {
 public:
  Upload(std::shared_ptr<Session> session, std::string widgetId, unsigned long serial,
         std::string boundary, std::uint64_t limit, std::optional<std::uint64_t> declared)
      : session_(std::move(session)),
        widgetId_(std::move(widgetId)),
        serial_(serial),
        limit_(limit),
        declared_(declared),
        directory_(Http::detail::spoolDirectory()),
        parser_(boundary, *this),
        progress_(std::make_shared<std::atomic<bool>>(false)) {}

  // A sink dropped before it concluded (the connection closed, the body was refused): the
  // widget learns that its upload ended, so that it can upload again.
  ~Upload() override {
    try {
      conclude([](auto& target) { target.failed(); });
    } catch (...) {
      // Out of memory while queueing it: the widget stays waiting for this upload.
    }
  }

  // Runs on the connection's thread, inside Beast's parser: nothing may escape it.
  bool write(const char* data, std::size_t size) override {
    try {
      return take(data, size);
    } catch (const std::exception& e) {
      detail::logError(std::string("an upload failed: ") + e.what());
      refusal_ = 500;
      return false;
    }
  }

  int refusal() const override { return refusal_; }

  void finish(std::shared_ptr<Http::detail::Exchange> exchange) override {
    if (!parser_.finish()) {
      conclude([](auto& target) { target.failed(); });
      exchange->respond(errorResponse(400, "malformed upload"));
      return;
    }
    concluded_ = true;
    auto files = std::make_shared<std::vector<Http::UploadedFile>>(std::move(files_));
    const std::uint64_t received = received_;
    const std::uint64_t total = declared_.value_or(received);
    session_->whenLocked(
        [files, exchange, received, total, id = widgetId_, serial = serial_] {
          onWidget(id, serial, [&](auto& target) {
            target.progress(received, total);
            target.done(std::move(*files));
          });
          exchange->respond(jsonResponse(200, "{}"));
          // Files no widget took are removed with the last record, here.
          files->clear();
        },
        [exchange] { exchange->respond(endedResponse()); });
  }

 private:
  bool take(const char* data, std::size_t size) {
    if (refusal_) return false;
    received_ += size;
    if (received_ > limit_) return refuseTooLarge();
    if (!parser_.feed(data, size)) {
      refusal_ = spoolFull_ ? 413 : spoolFailed_ ? 500 : 400;
      conclude([](auto& target) { target.failed(); });
      return false;
    }
    if (received_ - reported_ >= kProgressStep) reportProgress();
    return true;
  }

  bool refuseTooLarge() {
    refusal_ = 413;
    const std::uint64_t size = std::max(declared_.value_or(0), received_);
    // Queued on the lock before the refusal is answered, so the page's next event finds it
    // done.
    conclude([size](auto& target) { target.tooLarge(size); });
    files_.clear();
    current_.reset();
    charge_.giveBack();
    return false;
  }

  // Queues the upload's outcome on the session lock; the first one counts.
  template <typename Outcome>
  void conclude(Outcome outcome) {
    if (concluded_) return;
    concluded_ = true;
    session_->whenLocked(
        [outcome, id = widgetId_, serial = serial_] {
          onWidget(id, serial, [&](auto& target) { outcome(target); });
        },
        nullptr);
  }

  // One report in flight at a time: a slow slot sees fewer, not a queue of them.
  void reportProgress() {
    if (progress_->exchange(true)) return;
    reported_ = received_;
    const std::uint64_t received = received_;
    const std::uint64_t total = declared_.value_or(0);
    session_->whenLocked(
        [received, total, id = widgetId_, serial = serial_, pending = progress_] {
          pending->store(false);
          onWidget(id, serial, [&](auto& target) { target.progress(received, total); });
        },
        nullptr);
  }

  bool partBegin(const PartHead& head) override {
    current_.reset();
    // A file input with nothing chosen sends a part with an empty name and no content.
    if (!head.isFile) return true;
    if (files_.size() >= kMaxFiles) return false;
    charge_ = Http::detail::SpoolBudget::takeFile(session_->spoolBudget());
    if (!charge_) return refuseSpoolFull();
    std::string error;
    current_ = Http::detail::SpoolFile::create(directory_, error);
    if (!current_) {
      spoolFailed_ = true;
      detail::logError("cannot spool an upload in " + directory_ + ": " + error);
      return false;
    }
    head_ = head;
    return true;
  }

  bool partData(const char* data, std::size_t size) override {
    if (!current_) return true;  // a plain field: not kept
    if (!charge_.add(size)) return refuseSpoolFull();
    return current_->write(data, size) || spoolWriteFailed(current_->path(), current_->error());
  }

  bool partEnd() override {
    if (!current_) return true;
    if (head_.fileName.empty() && current_->size() == 0) {
      current_.reset();  // nothing was chosen
      charge_.giveBack();
      return true;
    }
    // Once everything queued for the file's writer is on disk.
    const std::string spooledAt = current_->path();
    std::string path = current_->release();
    const int error = current_->error();
    current_.reset();
    if (path.empty()) return spoolWriteFailed(spooledAt, error);
    files_.push_back(
        Http::detail::UploadedFileAccess::adopt(std::move(path), std::move(head_.fileName),
                                                std::move(head_.contentType), std::move(charge_)));
    return true;
  }

  // A write to the spool file at path failed with errno error (ENOSPC: the disk is full).
  bool spoolWriteFailed(const std::string& path, int error) {
    spoolFailed_ = true;
    detail::logError("cannot spool an upload to " + path + ": " + std::strerror(error));
    return false;
  }

  // What the session keeps spooled is at its bound: this upload fails (its files go), the
  // files kept so far stay.
  bool refuseSpoolFull() {
    spoolFull_ = true;
    const Http::detail::SpoolBudget& budget = *session_->spoolBudget();
    detail::logWarning("an upload was refused: its session keeps " +
                       std::to_string(budget.files()) + " spooled files of " +
                       std::to_string(budget.bytes()) + " bytes, at most " +
                       std::to_string(budget.maxFiles()) + " files of " +
                       std::to_string(budget.maxBytes()) + " bytes");
    current_.reset();
    charge_.giveBack();
    return false;
  }

  const std::shared_ptr<Session> session_;
  const std::string widgetId_;
  const unsigned long serial_;  // a drop area's file, or 0
  const std::uint64_t limit_;
  const std::optional<std::uint64_t> declared_;
  const std::string directory_;
  MultipartParser parser_;
  std::unique_ptr<Http::detail::SpoolFile> current_;  // the file part being written
  Http::detail::SpoolCharge charge_;                  // its share of the session's budget
  PartHead head_;                                     // its head
  std::vector<Http::UploadedFile> files_;             // the files complete so far
  std::uint64_t received_ = 0;
  std::uint64_t reported_ = 0;
  const std::shared_ptr<std::atomic<bool>> progress_;  // a progress report is queued
  int refusal_ = 0;
  bool spoolFailed_ = false;
  bool spoolFull_ = false;  // the session's spool bound refused a file
  bool concluded_ = false;  // the outcome is queued (or, once finished, being applied)
};

bool isWidgetId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

}  // namespace

std::shared_ptr<Http::detail::UploadSink> openUpload(DispatcherCore& core, const RequestData& head,
                                                     int& refusal) {
  Http::detail::FormLimits limits;
  limits.maxParameters = 32;
  Http::detail::FormData query;
  Http::detail::addUrlEncoded(query, head.queryString, limits);
  const auto el = query.parameters.find("el");
  const auto file = query.parameters.find("f");
  const std::string* sid = header(head, "X-Wt-Session");
  const std::string* tok = header(head, "X-Wt-Token");
  const std::string* type = header(head, "Content-Type");
  const std::optional<std::string> boundary =
      type ? MultipartParser::boundaryOf(*type) : std::nullopt;
  if (el == query.parameters.end() || el->second.size() != 1 || !isWidgetId(el->second.front()) ||
      !sid || !tok || !boundary) {
    refusal = 400;
    return nullptr;
  }
  // A drop area names the file it sends by the serial the server gave it.
  unsigned long serial = 0;
  if (file != query.parameters.end()) {
    const std::string* text = file->second.size() == 1 ? &file->second.front() : nullptr;
    const auto [end, ec] = text ? std::from_chars(text->data(), text->data() + text->size(), serial)
                                : std::from_chars_result{nullptr, std::errc::invalid_argument};
    if (!text || text->empty() || ec != std::errc() || end != text->data() + text->size() ||
        serial == 0) {
      refusal = 400;
      return nullptr;
    }
  }
  std::shared_ptr<Session> session = core.find(*sid);
  if (!session || session->isEnding()) {
    refusal = 404;
    return nullptr;
  }
  if (!constantTimeEquals(*tok, session->token()) ||
      (core.settings.cookieTracking && !carriesBrowserCookie(head, *session))) {
    refusal = 403;
    return nullptr;
  }
  session->touch();
  std::optional<std::uint64_t> declared;
  if (const std::string* length = header(head, "Content-Length")) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), value);
    if (ec == std::errc() && end == length->data() + length->size()) declared = value;
  }
  return std::make_shared<Upload>(std::move(session), el->second.front(), serial, *boundary,
                                  core.settings.maxRequestSize, declared);
}

}  // namespace Wt::web
