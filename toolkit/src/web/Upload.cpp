#include "web/Upload.h"

#include <Wt/WApplication.h>
#include <Wt/WFileDropWidget.h>
#include <Wt/WFileUpload.h>

#include <atomic>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "core/detail/log.h"
#include "http/detail/FormParsing.h"
#include "http/detail/HeaderText.h"
#include "http/detail/MultipartParser.h"
#include "http/detail/Spool.h"
#include "http/detail/SpoolQueue.h"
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

// Queues an upload's outcome for the control on the session lock.
template <typename Outcome>
void queueOutcome(Session& session, const std::string& widgetId, unsigned long serial,
                  Outcome outcome) {
  auto apply = [outcome = std::move(outcome), id = widgetId, serial] {
    onWidget(id, serial, [&](auto& target) { outcome(target); });
  };
  session.whenLocked(std::move(apply), nullptr);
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
        // What the multipart parser keeps back, at most, and hands on with the next bytes.
        carry_(boundary.size() + 3),
        parser_(boundary, *this),
        spool_(Http::detail::SpoolQueue::create()),
        progress_(std::make_shared<std::atomic<bool>>(false)) {}

  // A sink dropped before it concluded (the connection closed, the body was refused): the
  // widget learns that its upload ended, so that it can upload again. What it spooled and
  // did not hand over is removed by the spool's threads.
  ~Upload() override {
    spool_->discard();
    try {
      conclude([](auto& target) { target.failed(); });
    } catch (...) {
      // Out of memory while queueing it: the widget stays waiting for this upload.
    }
  }

  // The body's bytes go to the multipart parser, which hands on at most carry_ bytes more
  // than it is given: room for those too.
  bool reserve(std::size_t size, std::function<void()> ready) override {
    if (refusal_) return true;  // nothing more is written
    return spool_->reserve(size == 0 ? 0 : size + carry_, std::move(ready));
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

  bool complete(std::function<void()> ready) override {
    spool_->reserve(0, nullptr);
    if (!parser_.finish()) {
      malformed_ = true;
      spool_->discard();
    }
    return spool_->whenDone(std::move(ready));
  }

  bool abandon(std::function<void()> ready) override {
    spool_->discard();
    return spool_->whenDone(std::move(ready));
  }

  void finish(std::shared_ptr<Http::detail::Exchange> exchange) override {
    if (malformed_ || spool_->failed()) {
      if (!malformed_) detail::logError("cannot spool an upload: " + spool_->error());
      conclude([](auto& target) { target.failed(); });
      exchange->respond(malformed_ ? errorResponse(400, "malformed upload")
                                   : errorResponse(500, "the upload could not be stored"));
      return;
    }
    concluded_ = true;
    auto files = std::make_shared<std::vector<Http::UploadedFile>>();
    for (SpooledFile& file : spooled_)
      files->push_back(Http::detail::UploadedFileAccess::adopt(
          spool_->release(file.file), std::move(file.head.fileName),
          std::move(file.head.contentType), std::move(file.charge)));
    spooled_.clear();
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
  // A file part: its spool file, its head and its share of the session's budget.
  struct SpooledFile {
    Http::detail::SpoolQueue::File file;
    PartHead head;
    Http::detail::SpoolCharge charge;
    std::uint64_t size = 0;
  };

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
    spool_->discard();
    spooled_.clear();
    current_.reset();
    return false;
  }

  // Queues the upload's outcome on the session lock; the first one counts.
  template <typename Outcome>
  void conclude(Outcome outcome) {
    if (concluded_) return;
    concluded_ = true;
    queueOutcome(*session_, widgetId_, serial_, std::move(outcome));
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
    dropCurrent();
    // A file input with nothing chosen sends a part with an empty name and no content.
    if (!head.isFile) return true;
    if (spooled_.size() >= kMaxFiles) return false;
    Http::detail::SpoolCharge charge = Http::detail::SpoolBudget::takeFile(session_->spoolBudget());
    if (!charge) return refuseSpoolFull();
    // Made by the spool's thread; a file that cannot be made fails a later write, or the
    // end.
    current_ = SpooledFile{spool_->open(), head, std::move(charge)};
    return true;
  }

  bool partData(const char* data, std::size_t size) override {
    if (!current_) return true;  // a plain field: not kept
    if (!current_->charge.add(size)) return refuseSpoolFull();
    if (!spool_->write(current_->file, data, size)) return spoolWriteFailed();
    current_->size += size;
    return true;
  }

  bool partEnd() override {
    if (!current_) return true;
    if (current_->head.fileName.empty() && current_->size == 0) {
      dropCurrent();  // nothing was chosen
      return true;
    }
    spool_->close(current_->file);
    spooled_.push_back(std::move(*current_));
    current_.reset();
    return true;
  }

  // The file part under way goes, and its share of the budget with it.
  void dropCurrent() {
    if (!current_) return;
    spool_->remove(current_->file);
    current_.reset();
  }

  bool spoolWriteFailed() {
    spoolFailed_ = true;
    detail::logError("cannot spool an upload: " + spool_->error());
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
    dropCurrent();
    return false;
  }

  const std::shared_ptr<Session> session_;
  const std::string widgetId_;
  const unsigned long serial_;  // a drop area's file, or 0
  const std::uint64_t limit_;
  const std::optional<std::uint64_t> declared_;
  const std::size_t carry_;
  MultipartParser parser_;
  const std::shared_ptr<Http::detail::SpoolQueue> spool_;  // the files, written in order
  std::optional<SpooledFile> current_;                     // the file part being written
  std::vector<SpooledFile> spooled_;                       // the file parts complete so far
  std::uint64_t received_ = 0;
  std::uint64_t reported_ = 0;
  const std::shared_ptr<std::atomic<bool>> progress_;  // a progress report is queued
  int refusal_ = 0;
  bool spoolFailed_ = false;
  bool spoolFull_ = false;  // the session's spool bound refused a file
  bool malformed_ = false;  // the body ended without the multipart close delimiter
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
  if (!session->confirm()) {  // it gave way to a new session since it was found
    refusal = 404;
    return nullptr;
  }
  session->touch();
  std::optional<std::uint64_t> declared;
  if (const std::string* length = header(head, "Content-Length")) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), value);
    if (ec == std::errc() && end == length->data() + length->size()) declared = value;
  }
  // Declared too large: refused from the head, none of the body read or spooled. The control
  // is told as of a body that passes the limit as it arrives, queued before the refusal is
  // answered so that the page's next event finds it done.
  if (declared && *declared > core.settings.maxRequestSize) {
    queueOutcome(*session, el->second.front(), serial,
                 [size = *declared](auto& target) { target.tooLarge(size); });
    refusal = 413;
    return nullptr;
  }
  return std::make_shared<Upload>(std::move(session), el->second.front(), serial, *boundary,
                                  core.settings.maxRequestSize, declared);
}

}  // namespace Wt::web
