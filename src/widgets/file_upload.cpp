// register_file_upload: UploadedFile (a record of one uploaded file, held by value) and
// WFileUpload.
#include <Wt/Http/Request.h>
#include <Wt/WFileUpload.h>
#include <nanobind/stl/string.h>

#include <vector>

#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

// UploadedFile gets no constructor, so Python can't create one. Instances arrive from
// uploaded_files here and from WFileDropWidgetFile.uploaded_file.
void register_uploaded_file(nb::module_ &m) {
  using Wt::Http::UploadedFile;
  // Each getter returns its string by value, so a read gives a copy.
  nb::class_<UploadedFile>(m, "UploadedFile")
      .def_prop_ro(
          "spool_file_name", [](const UploadedFile &f) { return f.spoolFileName(); },
          "Filesystem path to the spooled temp file holding the upload's bytes. Read this "
          "before the request handler returns — Wt deletes the file on cleanup unless "
          "steal_spooled_file is called.")
      .def_prop_ro(
          "client_file_name", [](const UploadedFile &f) { return f.clientFileName(); },
          "Original filename as reported by the browser. Treat as untrusted user input — do "
          "NOT use it as a server-side path unchecked.")
      .def_prop_ro(
          "content_type", [](const UploadedFile &f) { return f.contentType(); },
          "MIME type reported by the browser. Same caveat: untrusted.");
}

void register_wfileupload(nb::module_ &m) {
  using Wt::WFileUpload;
  nb::class_<WFileUpload, Wt::WWidget> cls(m, "WFileUpload");
  cls.def(widget_new<WFileUpload>())
      .def_prop_rw("multiple", &WFileUpload::multiple, &WFileUpload::setMultiple,
                   "When True, the browser allows selecting more than one file. After upload, "
                   "walk `uploaded_files` instead of `spool_file_name`.",
                   nb::for_setter(nb::name("multiple")))
      .def_prop_rw("file_text_size", &WFileUpload::fileTextSize, &WFileUpload::setFileTextSize,
                   "Approximate visible width of the file-input control in chars.",
                   nb::for_setter(nb::name("file_text_size")))
      .def_prop_ro("empty", &WFileUpload::empty, "True iff no file has been successfully uploaded.")
      .def_prop_ro("can_upload", &WFileUpload::canUpload,
                   "True iff a subsequent call to upload() will start a new upload request (vs. "
                   "being a no-op).")
      .def_prop_ro("spool_file_name", &WFileUpload::spoolFileName,
                   "Filesystem path to the single-file upload's spool file. For multi-uploads "
                   "use `uploaded_files`.")
      .def_prop_ro(
          "uploaded_files",
          [](const WFileUpload &u) {
            // uploadedFiles() is copied into a local vector. Each record is then moved into a new
            // Python object with rv_policy::move, and the moved-from entries go when snapshot
            // does. With no files, the result is an empty list.
            std::vector<Wt::Http::UploadedFile> snapshot = u.uploadedFiles();
            nb::list files;
            for (Wt::Http::UploadedFile &file : snapshot)
              files.append(nb::cast(std::move(file), nb::rv_policy::move));
            // A new list is built on each read, so one taken before a later upload keeps the older
            // records.
            return files;
          },
          nb::sig("def uploaded_files(self) -> list[UploadedFile]"),
          "List of UploadedFile records — one per file the browser sent.")
      .def("upload", &WFileUpload::upload,
           "Start the upload. Typically called from a slot connected to `changed` so picking a "
           "file triggers the upload immediately.")
      .def("set_filters", &WFileUpload::setFilters, nb::arg("accept_attributes"),
           "Comma-separated MIME types or extensions used as the HTML accept= attribute, e.g. "
           "'image/png,image/jpeg' or '.csv,.tsv'. Hint only — the browser may still let users "
           "pick other files, so re-check content_type server-side.");
  // Returned by reference with an explicit type, so Python connects to the upload's own signal.
  // reference_internal keeps the upload alive meanwhile.
  cls.def_prop_ro(
      "changed", [](WFileUpload &u) -> Wt::EventSignal<> & { return u.changed(); },
      nb::rv_policy::reference_internal,
      "EventSignal[] — fires when the user picks a file in the browser. Usual slot calls "
      ".upload().");
  cls.def_prop_ro(
      "uploaded", [](WFileUpload &u) -> Wt::EventSignal<> & { return u.uploaded(); },
      nb::rv_policy::reference_internal,
      "EventSignal[] — fires when an upload finishes, successful or not. Check `empty` to "
      "distinguish.");
  // Same by-reference pattern. The payload is a signed 64-bit size, unlike the unsigned pair
  // carried by data_received.
  cls.def_prop_ro(
      "file_too_large",
      [](WFileUpload &u) -> Wt::JSignal<std::int64_t> & { return u.fileTooLarge(); },
      nb::rv_policy::reference_internal,
      "JInt64Signal — fires with the rejected file's size in bytes when the user tried to "
      "upload more than the configured max-request-size. The upload itself was discarded "
      "server-side.");
  cls.def_prop_ro(
      "data_received",
      [](WFileUpload &u) -> Wt::Signal<std::uint64_t, std::uint64_t> & { return u.dataReceived(); },
      nb::rv_policy::reference_internal,
      "Uint64PairSignal — fires periodically during a long upload with (bytes_received, "
      "bytes_total). Wire up before calling upload() and pair with set_progress_bar for a "
      "built-in progress UI.");
}

}  // namespace

// UploadedFile is bound first. The uploaded_files getter and WFileDropWidgetFile.uploaded_file
// both need it bound by the time they are read.
void register_file_upload(nb::module_ &m) {
  register_uploaded_file(m);
  register_wfileupload(m);
}

}  // namespace korvel
