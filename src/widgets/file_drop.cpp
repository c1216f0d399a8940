// register_file_drop: FilePickerType, the dropped-file and folder records, the signal
// wrappers that carry them, and WFileDropWidget.
#include <Wt/Http/Request.h>
#include <Wt/WFileDropWidget.h>
#include <nanobind/stl/string.h>

#include <cstdint>
#include <vector>

#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WFileDropWidget;
using File = WFileDropWidget::File;
using Directory = WFileDropWidget::Directory;

// A new list of non-owning references to the records, each keeping owner alive.
nb::list record_list(const std::vector<File *> &records, nb::handle owner) {
  // A new list is built on each call, so an empty vector gives an empty list.
  nb::list result;
  // Each record is cast with reference_internal and owner as parent. Python never owns the File,
  // and the owner's wrapper stays alive while any element does. File derives from the polymorphic
  // WObject, so nanobind looks up each record's dynamic type, and a folder entry comes out as
  // WFileDropWidgetDirectory.
  for (File *record : records)
    result.append(nb::cast(record, nb::rv_policy::reference_internal, owner));
  return result;
}

void register_file_picker_type(nb::module_ &m) {
  // None is a Python keyword, so the first member is named None_.
  nb::enum_<Wt::FilePickerType>(m, "FilePickerType")
      .value("None_", Wt::FilePickerType::None)
      .value("FileSelection", Wt::FilePickerType::FileSelection)
      .value("DirectorySelection", Wt::FilePickerType::DirectorySelection);
}

void register_file(nb::module_ &m) {
  // Registered under a flat name; register_widget later also exposes it as WFileDropWidget.File.
  nb::class_<File, Wt::WObject> cls(m, "WFileDropWidgetFile");
  // The getters return by value, so each read gives a fresh copy of what the record holds at that
  // moment. size's lambda names std::uint64_t as its return type, so Python receives a plain int.
  cls.def_prop_ro(
         "client_file_name", [](const File &f) { return f.clientFileName(); },
         "Original filename reported by the browser. Untrusted — sanitise before use as a "
         "server-side path.")
      .def_prop_ro(
          "path", [](const File &f) { return f.path(); },
          "Relative path inside the dropped folder, or empty if a single file was dropped.")
      .def_prop_ro("directory", &File::directory,
                   "True iff this entry represents a directory (only when the browser supports "
                   "folder uploads and the user dropped one).")
      .def_prop_ro(
          "mime_type", [](const File &f) { return f.mimeType(); },
          "MIME type reported by the browser. Untrusted.")
      .def_prop_ro(
          "size", [](const File &f) -> std::uint64_t { return f.size(); },
          "File size in bytes as reported by the browser, before the upload starts.")
      .def_prop_ro("upload_finished", &File::uploadFinished,
                   "True iff the bytes have arrived server-side.")
      // A copy of the record, which shares the upload (and its spool file): it stays a valid
      // value when the file's record is deleted.
      .def_prop_ro(
          "uploaded_file", [](const File &f) { return f.uploadedFile(); },
          "The completed upload, as an UploadedFile (with the spool file path). Raises if called "
          "before `upload_finished` is True.");
  // The explicit reference return type hands back the record's own signal. reference_internal
  // keeps the File alive while Python holds it.
  cls.def_prop_ro(
      "data_received",
      [](File &f) -> Wt::Signal<std::uint64_t, std::uint64_t> & { return f.dataReceived(); },
      nb::rv_policy::reference_internal,
      "Uint64PairSignal — per-file progress ticks (received, total) in bytes.");
  cls.def_prop_ro(
      "uploaded", [](File &f) -> Wt::Signal<> & { return f.uploaded(); },
      nb::rv_policy::reference_internal,
      "Signal[] — fires when this individual file's upload finishes. WFileDropWidget.uploaded "
      "fires too with the File* payload.");
  // Bound with member pointers. The setter gets the property name through nb::for_setter, like the
  // other read-write properties.
  cls.def_prop_rw("filter_enabled", &File::filterEnabled, &File::setFilterEnabled,
                  "Whether the JS filter (set via WFileDropWidget) processes this file before "
                  "upload. Defaults to True when a filter is set.",
                  nb::for_setter(nb::name("filter_enabled")));
  cls.def_prop_ro("is_filtered", &File::isFiltered,
                  "True iff the JS filter already ran on this file's bytes.");
}

void register_directory(nb::module_ &m) {
  // Directory derives from File, so register_file must run first, which register_file_drop does.
  nb::class_<Directory, File> cls(m, "WFileDropWidgetDirectory");
  cls.def_prop_ro(
      "contents",
      [](nb::handle self) {
        // self comes in as a handle so the same object can be passed to record_list as owner; the
        // cast reaches the C++ Directory behind it.
        Directory &folder = nb::cast<Directory &>(self);
        return record_list(folder.contents(), self);
      },
      nb::sig("def contents(self) -> list[WFileDropWidgetFile]"),
      "List[File] — children of this folder. For recursive drops these may themselves include "
      "further Directory entries.");
  // Returns True without calling File::directory, and hides the inherited property on Directory
  // objects.
  cls.def_prop_ro(
      "directory", [](const Directory &) { return true; },
      "Always True for Directory — shadows File.directory() for ergonomic type discrimination.");
}

// Binds the wrapper types for the widget's signals: one carrying a File*, one a vector of File*,
// and one a File* with a 64-bit size.
void register_signals(nb::module_ &m) {
  bind_signal_wrapper<Wt::Signal<File *>, File *>(m, "FileSignal");
  bind_signal_wrapper<Wt::Signal<std::vector<File *>>, std::vector<File *>>(m, "FileListSignal");
  bind_signal_wrapper<Wt::Signal<File *, std::uint64_t>, File *, std::uint64_t>(m,
                                                                                "FileSizeSignal");
}

void register_widget(nb::module_ &m) {
  nb::class_<WFileDropWidget, Wt::WContainerWidget> cls(m, "WFileDropWidget");
  // none(false) on cancel_upload and remove makes nanobind reject None for file with a TypeError
  // instead of passing a null pointer.
  cls.def(widget_new<WFileDropWidget>())
      .def_prop_ro(
          "uploads",
          [](nb::handle self) {
            // Same pattern as Directory.contents: the widget's wrapper becomes owner of every
            // listed record. The list is rebuilt on each read, so a list taken earlier won't show
            // later drops.
            WFileDropWidget &widget = nb::cast<WFileDropWidget &>(self);
            return record_list(widget.uploads(), self);
          },
          nb::sig("def uploads(self) -> list[WFileDropWidgetFile]"),
          "List[File] — all files known to the widget, including ones whose upload is queued, in "
          "progress, completed, or cancelled. Pointers reference internal widget state.")
      .def_prop_ro("current_index", &WFileDropWidget::currentIndex,
                   "Index into `uploads` of the file currently being transmitted. Equals "
                   "len(uploads) when idle.")
      .def("cancel_upload", &WFileDropWidget::cancelUpload, nb::arg("file").none(false),
           "Cancel a queued or in-progress upload. The File stays in `uploads` but is marked "
           "cancelled.")
      .def("remove", &WFileDropWidget::remove, nb::arg("file").none(false),
           "Drop a completed file from `uploads` to free its temp file. Only valid for files at "
           "indices strictly before current_index.")
      .def("clean_directory_resources", &WFileDropWidget::cleanDirectoryResources,
           "Release Directory bookkeeping once you no longer need it. Files themselves remain.")
      .def("set_accept_drops", &WFileDropWidget::setAcceptDrops, nb::arg("enable"))
      .def("set_filters", &WFileDropWidget::setFilters, nb::arg("accept_attributes"),
           "Hint to the file-picker dialog: a comma-separated list of MIME types or extensions "
           "(e.g. 'image/png,.csv'). Doesn't constrain drag-drop — re-check content_type "
           "server-side.")
      .def_prop_rw("drop_indication_enabled", &WFileDropWidget::dropIndicationEnabled,
                   &WFileDropWidget::setDropIndicationEnabled,
                   "When True, the widget visually highlights itself during hover. When False "
                   "the host page is responsible for any drop UI.",
                   nb::for_setter(nb::name("drop_indication_enabled")))
      .def_prop_rw("global_drop_enabled", &WFileDropWidget::globalDropEnabled,
                   &WFileDropWidget::setGlobalDropEnabled,
                   "When True, files dropped anywhere on the page route to this widget. Use "
                   "sparingly — only one widget per app should set this.",
                   nb::for_setter(nb::name("global_drop_enabled")))
      .def("set_on_click_file_picker", &WFileDropWidget::setOnClickFilePicker, nb::arg("type"),
           "Which browser dialog opens when the user clicks the widget: "
           "FilePickerType.FileSelection (default), .DirectorySelection, or .None_ to disable.")
      .def_prop_ro("on_click_file_picker", &WFileDropWidget::onClickFilePicker)
      .def("open_file_picker", &WFileDropWidget::openFilePicker,
           "Programmatically open the file picker as if the user clicked. Useful when wiring "
           "the widget to an external button.")
      .def("open_directory_picker", &WFileDropWidget::openDirectoryPicker)
      .def("set_accept_directories", &WFileDropWidget::setAcceptDirectories, nb::arg("enable"),
           nb::arg("recursive") = false,
           "Allow folder drops. When `recursive` is True, subfolders are also walked. Default is "
           "files-only.");
  // Each signal property here returns the widget's own signal by reference. reference_internal
  // keeps the widget alive while Python holds the signal.
  cls.def_prop_ro(
      "drop", [](WFileDropWidget & w) -> auto & { return w.drop(); },
      nb::rv_policy::reference_internal,
      "FileListSignal — fires once per drop with the list of newly-introduced File entries "
      "(these get appended to `uploads`). The actual byte transfer is sequential and tracked "
      "through `new_upload` / `uploaded`.");
  cls.def_prop_ro(
      "new_upload", [](WFileDropWidget & w) -> auto & { return w.newUpload(); },
      nb::rv_policy::reference_internal,
      "FileSignal — fires immediately before the bytes of the next file in the queue start "
      "arriving.");
  // This is the widget-wide uploaded signal; each File also has its own uploaded signal, bound in
  // register_file.
  cls.def_prop_ro(
      "uploaded", [](WFileDropWidget & w) -> auto & { return w.uploaded(); },
      nb::rv_policy::reference_internal,
      "FileSignal — fires when a single file's upload completes. The File's `uploaded_file` is "
      "now valid.");
  cls.def_prop_ro(
      "too_large", [](WFileDropWidget & w) -> auto & { return w.tooLarge(); },
      nb::rv_policy::reference_internal,
      "FileSizeSignal — fires with (file, size) when one of the dropped files exceeds the "
      "configured max-request-size. That file's upload is skipped; the queue carries on with "
      "the next.");
  cls.def_prop_ro(
      "upload_failed", [](WFileDropWidget & w) -> auto & { return w.uploadFailed(); },
      nb::rv_policy::reference_internal,
      "FileSignal — fires when an upload errors out for reasons other than oversize (e.g. "
      "browser disconnect).");
  // These look up names in m, so register_file and register_directory must have run first, or the
  // lookup raises AttributeError. The aliases are the same type objects, not copies.
  cls.attr("File") = m.attr("WFileDropWidgetFile");
  cls.attr("Directory") = m.attr("WFileDropWidgetDirectory");
}

}  // namespace

// Order matters: Directory needs File as its base, and register_widget reads both class names back
// from the module.
void register_file_drop(nb::module_ &m) {
  register_file_picker_type(m);
  register_file(m);
  register_directory(m);
  register_signals(m);
  register_widget(m);
}

}  // namespace korvel
