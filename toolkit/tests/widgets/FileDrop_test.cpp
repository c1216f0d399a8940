// WFileDropWidget: how it renders, and its upload queue as the web layer drives it (drops,
// outcomes named by serial, cancels and removals).
#include <Wt/WException.h>
#include <Wt/WFileDropWidget.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "http/detail/Spool.h"
#include "widgets/detail/FileDropAccess.h"

using namespace Wt;
using detail::FileDropAccess;
using widgettest::html;
using widgettest::make;

namespace {

using File = WFileDropWidget::File;

// A widget whose signals write what they carry to a log.
struct Area {
  // Each Area gets its own widget with id "d". Directories are accepted without recursion, so a
  // dropped folder's own files are queued but a folder nested in it is not, as the folder row of
  // the queue test shows.
  std::unique_ptr<WFileDropWidget> widget = make<WFileDropWidget>("d");
  // Holds one line per signal, in the order the signals fire. The tests compare the whole vector,
  // so both the content and the order are checked.
  std::vector<std::string> log;

  Area() {
    widget->setAcceptDirectories(true);
    // A drop lists the top-level entries it was given, with a directory marked by a trailing
    // slash, e.g. "drop pics/".
    widget->drop().connect([this](std::vector<File*> files) {
      std::string line = "drop";
      for (File* f : files) line += " " + f->clientFileName() + (f->directory() ? "/" : "");
      log.push_back(line);
    });
    widget->newUpload().connect([this](File* f) { log.push_back("new " + f->clientFileName()); });
    widget->uploaded().connect([this](File* f) {
      // Logs the record's name and then the name carried by the uploaded file handed in, so
      // "uploaded one one" shows the outcome reached the right record.
      log.push_back("uploaded " + f->clientFileName() + " " + f->uploadedFile().clientFileName());
    });
    widget->tooLarge().connect([this](File* f, ::uint64_t size) {
      log.push_back("too large " + f->clientFileName() + " " + std::to_string(size));
    });
    widget->uploadFailed().connect(
        [this](File* f) { log.push_back("failed " + f->clientFileName()); });
    widget->doneUploading().connect([this] { log.push_back("done"); });
  }

  void drop(const std::string& json) { FileDropAccess::dropped(*widget, json); }
  // This is the serial of the request the widget is waiting on. Read it just before each answer,
  // since a cancel moves it on; the cancel row keeps the old one to show its outcome is ignored.
  unsigned long asked() const { return FileDropAccess::requested(*widget); }
  void arrive(unsigned long serial, const std::string& name) {
    // Answers a serial with one uploaded file of the given client name; the tests read only that
    // name.
    FileDropAccess::uploadDone(*widget, serial, {Http::UploadedFile("/nonexistent", name, "")});
  }
};

// Two files, with keys "a" and "b", names "one" and "two", and sizes 3 and 4.
const char* kTwo = R"([{"k":"a","n":"one","s":3},{"k":"b","n":"two","s":4}])";

TEST(FileDrop, Render) {
  auto w = make<WFileDropWidget>("d");
  EXPECT_EQ(
      "<div id=\"d\" data-wt class=\"Wt-filedropzone\" data-wt-drops=\"1\" data-wt-dirs=\"0\" "
      "data-wt-picker=\"1\" data-wt-kind=\"filedrop\"></div>",
      html(*w));
  // Filter text full of markup must come out entity-escaped inside data-wt-accept.
  w->setFilters("\"><b>");
  // With recursion, the dirs attribute goes from 0 to 2.
  w->setAcceptDirectories(true, true);
  w->setGlobalDropEnabled(true);
  w->setOnClickFilePicker(static_cast<FilePickerType>(7));  // not a member: ignored
  EXPECT_NE(std::string::npos, html(*w).find("data-wt-accept=\"&quot;&gt;&lt;b&gt;\""));
  EXPECT_NE(std::string::npos, html(*w).find("data-wt-dirs=\"2\""));
  // The picker attribute keeps its earlier value 1 after the out-of-range type.
  EXPECT_NE(std::string::npos, html(*w).find("data-wt-picker=\"1\""));
}

TEST(FileDrop, Queue) {
  struct Row {
    const char* row;
    std::function<void(Area&)> act;
    std::vector<std::string> log;
  };
  // Each row holds a name, the actions run on a fresh Area, and the exact log expected.
  const std::vector<Row> rows = {
      {"two files upload in turn",
       [](Area& a) {
         a.drop(kTwo);
         a.arrive(a.asked(), "one");
         a.arrive(a.asked(), "two");
       },
       {"drop one two", "new one", "uploaded one one", "new two", "uploaded two two", "done"}},
      {"an outcome for another serial changes nothing",
       [](Area& a) {
         a.drop(kTwo);
         // Neither one past the pending serial nor serial 0 below is the pending serial, so
         // neither ends file one: there is no "uploaded", no "new two" and no "done".
         a.arrive(a.asked() + 1, "forged");
         FileDropAccess::failed(*a.widget, 0);
       },
       {"drop one two", "new one"}},
      {"too large and failed go on with the next",
       [](Area& a) {
         a.drop(kTwo);
         // A too-large report ends file one and moves on to file two, whose request gets the
         // serial read next.
         FileDropAccess::tooLarge(*a.widget, a.asked(), 99);
         // An outcome with no files counts as a failure of file two.
         FileDropAccess::uploadDone(*a.widget, a.asked(), {});
       },
       {"drop one two", "new one", "too large one 99", "new two", "failed two", "done"}},
      {"cancelling the running upload asks for the next",
       [](Area& a) {
         a.drop(kTwo);
         // Kept before cancelling, since the cancel starts file two under a new request.
         const unsigned long first = a.asked();
         a.widget->cancelUpload(a.widget->uploads()[0]);
         a.arrive(first, "late");  // the cancelled request's outcome is not taken
         a.arrive(a.asked(), "two");
       },
       {"drop one two", "new one", "new two", "uploaded two two", "done"}},
      {"a queued file cancelled is skipped",
       [](Area& a) {
         a.drop(kTwo);
         // File two is still queued; once it is cancelled, file one's outcome ends the queue.
         a.widget->cancelUpload(a.widget->uploads()[1]);
         a.arrive(a.asked(), "one");
       },
       {"drop one two", "new one", "uploaded one one", "done"}},
      {"a drop while uploading joins the queue",
       [](Area& a) {
         a.drop(R"([{"k":"a","n":"one"}])");
         // The second drop is logged at once, but its upload waits for file one's outcome and
         // starts after "uploaded one one".
         a.drop(R"([{"k":"b","n":"two"}])");
         a.arrive(a.asked(), "one");
         a.arrive(a.asked(), "two");
       },
       {"drop one", "new one", "drop two", "uploaded one one", "new two", "uploaded two two",
        "done"}},
      {"a folder's files upload; its nested folder needs recursive",
       [](Area& a) {
         // Folder pics holds file x and folder sub with file y; only x is uploaded.
         a.drop(R"([{"n":"pics","d":[{"k":"a","n":"x"},{"n":"sub","d":[{"k":"b","n":"y"}]}]}])");
         a.arrive(a.asked(), "x");
       },
       {"drop pics/", "new x", "uploaded x x", "done"}},
      {"bad descriptions are ignored",
       [](Area& a) {
         a.drop("[");
         a.drop(R"({"k":"a"})");
         // Three drops: an unclosed array, an object instead of an array, and an array with a key
         // containing a parent-directory segment plus entries that are no objects. Each drop is
         // refused whole, and not even the drop signal fires.
         a.drop(R"([{"k":"A/../b","n":"bad key"}, 7, "x"])");
       },
       {}},
      {"drops are refused once switched off",
       [](Area& a) {
         // Once drops are switched off, a drop emits nothing.
         a.widget->setAcceptDrops(false);
         a.drop(kTwo);
       },
       {}},
  };
  for (const Row& r : rows) {
    // A fresh Area per row, so no queue or serial carries over from one row to the next.
    Area area;
    r.act(area);
    EXPECT_EQ(r.log, area.log) << r.row;
  }
}

TEST(FileDrop, RecordsAndRemoval) {
  Area a;
  // A text file with a type and a size, plus an empty directory; only the file becomes an upload
  // record.
  a.drop(R"([{"k":"a","n":"one","p":"","t":"text/plain","s":3},{"n":"dir","p":"dir","d":[]}])");
  std::vector<File*> uploads = a.widget->uploads();
  ASSERT_EQ(1u, uploads.size());
  File* one = uploads[0];
  EXPECT_EQ("text/plain", one->mimeType());
  EXPECT_EQ(3u, one->size());
  EXPECT_FALSE(one->uploadFinished());
  // Its uploaded file does not exist before the outcome, so asking for it throws.
  EXPECT_THROW(one->uploadedFile(), WException);
  EXPECT_FALSE(a.widget->remove(one)) << "not before currentIndex()";
  // currentIndex() is 0 while file one is pending and 1 after its outcome.
  EXPECT_EQ(0, a.widget->currentIndex());
  a.arrive(a.asked(), "one");
  EXPECT_TRUE(one->uploadFinished());
  EXPECT_EQ(1, a.widget->currentIndex());
  // A finished file below currentIndex() may be removed, and the index shifts down by one, from 1
  // to 0.
  EXPECT_TRUE(a.widget->remove(one));
  EXPECT_EQ(0, a.widget->currentIndex());
  EXPECT_TRUE(a.widget->uploads().empty());
  EXPECT_FALSE(a.widget->remove(one)) << "gone";
  a.widget->cleanDirectoryResources();
}

}  // namespace
