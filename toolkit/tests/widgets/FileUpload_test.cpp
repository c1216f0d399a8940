// WFileUpload: how it renders, the changes an edit sends, and when an upload is under way.
#include <Wt/WContainerWidget.h>
#include <Wt/WFileUpload.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// Puts each line on its own indented line, so a failing comparison prints one change per line.
std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

TEST(FileUpload, Render) {
  struct Row {
    const char* row;
    std::function<void(WFileUpload&)> set;
    std::string html;
  };
  const std::vector<Row> rows = {
      {"plain", [](WFileUpload&) {},
       "<input id=\"u\" data-wt type=\"file\" name=\"u\" size=\"20\" "
       "data-wt-kind=\"fileupload\">"},
      {"multiple, filters, size",
       [](WFileUpload& u) {
         u.setMultiple(true);
         u.setFilters("image/*,.pdf");
         u.setFileTextSize(33);
       },
       "<input id=\"u\" data-wt type=\"file\" name=\"u\" "
       "multiple=\"multiple\" accept=\"image/*,.pdf\" size=\"33\" data-wt-kind=\"fileupload\">"},
      {"filters are escaped", [](WFileUpload& u) { u.setFilters("\"><b>"); },
       "<input id=\"u\" data-wt type=\"file\" name=\"u\" "
       "accept=\"&quot;&gt;&lt;b&gt;\" size=\"20\" data-wt-kind=\"fileupload\">"},
  };
  // Each row sets up a fresh upload with id "u". Left unset, size is 20 and neither multiple nor
  // accept appears; filter markup is entity-escaped.
  for (const Row& r : rows) {
    auto upload = make<WFileUpload>("u");
    r.set(*upload);
    EXPECT_EQ(r.html, html(*upload)) << r.row;
  }
}

TEST(FileUpload, Changes) {
  using Lines = std::vector<std::string>;
  struct Row {
    const char* row;
    std::function<Lines(WFileUpload&)> edit;  // edits the control, returns the changes
  };
  const std::vector<Row> rows = {
      {"filters and multiple are attributes",
       [](WFileUpload& u) {
         u.setFilters(".csv");
         u.setMultiple(true);
         // Attributes come in this order whatever order the setters ran in.
         return Lines{"SetAttribute u multiple 'multiple'", "SetAttribute u accept '.csv'"};
       }},
      {"upload() with nothing chosen sends nothing",
       [](WFileUpload& u) {
         u.upload();
         return Lines{};
       }},
      {"upload() once files are chosen starts it on the page, once",
       [](WFileUpload& u) {
         // The page reports two chosen files. upload() then sets the element's upload property
         // once; the second call finds an upload under way.
         u.setFormData("2");
         u.upload();
         u.upload();
         return Lines{"SetProperty u upload '1'"};
       }},
      {"the count the page reports sends nothing back",
       [](WFileUpload& u) {
         u.setFormData("3");
         return Lines{};
       }},
  };
  for (const Row& r : rows) {
    auto root = make<WContainerWidget>("root");
    WFileUpload* upload = root->addWidget(make<WFileUpload>("u"));
    // Renders first, so the changes checked are only those made by the edit.
    html(*root);
    const Lines expected = r.edit(*upload);
    EXPECT_EQ(join(expected), join(changes(*root))) << r.row;
  }
}

TEST(FileUpload, CanUploadFollowsTheChosenFilesAndTheUploadUnderWay) {
  WFileUpload u;
  EXPECT_FALSE(u.canUpload());
  // A positive file count from the page allows an upload, and an upload once started blocks
  // another.
  u.setFormData("1");
  EXPECT_TRUE(u.canUpload());
  u.upload();
  EXPECT_FALSE(u.canUpload()) << "an upload is under way";
  WFileUpload v;
  // A count that is not a number, or is negative, does not allow one.
  v.setFormData("not a number");
  EXPECT_FALSE(v.canUpload());
  v.setFormData("-1");
  EXPECT_FALSE(v.canUpload());
  // No file has been received, so it is empty, with no spool file or client name.
  EXPECT_TRUE(u.empty());
  EXPECT_EQ("", u.spoolFileName());
  EXPECT_EQ(WString(), u.clientFileName());
}

}  // namespace
