// WDialog and WMessageBox: the dialog layer they live in, what a modal dialog keeps out of
// reach, how they close, what becomes of them when their application goes first, and the
// icons they (and a media player) draw.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WDialog.h>
#include <Wt/WEnvironment.h>
#include <Wt/WJavaScript.h>
#include <Wt/WMediaPlayer.h>
#include <Wt/WMessageBox.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "web/ApplicationState.h"
#include "web/Environment.h"

using namespace Wt;

namespace {

detail::DialogLayer& layerOf(WApplication& app) { return *detail::DialogLayer::of(app); }

TEST(WDialog, JoinsTheLayerOfTheCurrentApplicationHidden) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WDialog dialog("Settings");
  EXPECT_EQ(&layerOf(app), dialog.parent());
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_EQ("Settings", dialog.windowTitle().toUTF8());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(0, app.root()->count());  // the root's children are the program's own
}

TEST(WDialog, MadeWithoutAnApplicationJoinsTheOneItIsShownIn) {
  WDialog dialog;
  EXPECT_EQ(nullptr, dialog.parent());
  dialog.show();  // no application: nothing to join
  EXPECT_EQ(nullptr, dialog.parent());
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  dialog.hide();
  dialog.show();
  EXPECT_EQ(&layerOf(app), dialog.parent());
}

// Which widgets a shown modal dialog keeps out of reach, by what is shown above what (a
// hidden dialog stays where it was in the stack).
TEST(WDialog, AModalDialogBlocksWhatLiesBeneathIt) {
  struct Row {
    const char* name;
    bool firstModal, showFirst, secondModal, showSecond;
    bool rootBlocked, firstBlocked, secondBlocked;
  } rows[] = {
      {"one modal shown", true, true, false, false, true, false, true},
      {"one modeless shown", false, true, false, false, false, false, false},
      {"a modal one hidden", true, false, false, false, false, false, false},
      {"modeless above a modal one", true, true, false, true, true, false, false},
      {"modal above a modal one", true, true, true, true, true, true, false},
      {"modal above a modeless one", false, true, true, true, true, true, false},
  };
  for (const Row& row : rows) {
    const auto env = web::makeTestEnvironment();
    WApplication app(*env);
    WPushButton* beneath = app.root()->addNew<WPushButton>("beneath");
    WDialog first;
    WDialog second;
    first.setModal(row.firstModal);
    second.setModal(row.secondModal);
    WPushButton* inFirst = first.contents()->addNew<WPushButton>("first");
    WPushButton* inSecond = second.footer()->addNew<WPushButton>("second");
    if (row.showFirst) first.show();
    if (row.showSecond) second.show();
    const detail::DialogLayer& layer = layerOf(app);
    EXPECT_EQ(row.rootBlocked, layer.blocks(*beneath)) << row.name;
    EXPECT_EQ(row.firstBlocked, layer.blocks(*inFirst)) << row.name;
    EXPECT_EQ(row.secondBlocked, layer.blocks(*inSecond)) << row.name;
  }
}

TEST(WDialog, ShowingAgainRaisesItAboveTheOthers) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WDialog first;
  WDialog second;
  WPushButton* inFirst = first.contents()->addNew<WPushButton>("first");
  first.show();
  second.show();
  EXPECT_TRUE(layerOf(app).blocks(*inFirst));
  first.show();  // already shown: it comes to the top
  EXPECT_FALSE(layerOf(app).blocks(*inFirst));
}

TEST(WDialog, ClosingHidesItAndEmitsTheResult) {
  struct Row {
    const char* name;
    void (*close)(WDialog&);
    DialogCode expected;
  } rows[] = {
      {"accept", [](WDialog& d) { d.accept(); }, DialogCode::Accepted},
      {"reject", [](WDialog& d) { d.reject(); }, DialogCode::Rejected},
      {"done", [](WDialog& d) { d.done(DialogCode::Accepted); }, DialogCode::Accepted},
  };
  for (const Row& row : rows) {
    WDialog dialog;
    std::vector<DialogCode> got;
    dialog.finished().connect([&got, &dialog](DialogCode code) {
      EXPECT_TRUE(dialog.isHidden());  // hidden before the slots run
      got.push_back(code);
    });
    dialog.show();
    row.close(dialog);
    EXPECT_EQ(std::vector<DialogCode>{row.expected}, got) << row.name;
    EXPECT_EQ(row.expected, dialog.result()) << row.name;
  }
}

TEST(WDialog, EscapeAndTheCloseIconRejectOnlyWhenAsked) {
  WDialog dialog;
  std::vector<DialogCode> got;
  dialog.finished().connect([&got](DialogCode code) { got.push_back(code); });
  dialog.show();
  WText* icon = dynamic_cast<WText*>(dialog.titleBar()->widget(1));
  ASSERT_NE(nullptr, icon);
  EXPECT_TRUE(icon->isHidden());
  dialog.setClosable(true);
  EXPECT_FALSE(icon->isHidden());
  icon->clicked().emit(WMouseEvent());
  EXPECT_EQ(std::vector<DialogCode>{DialogCode::Rejected}, got);
}

TEST(WDialog, OutlivesItsApplicationAndStaysUsable) {
  std::unique_ptr<WDialog> dialog;
  {
    const auto env = web::makeTestEnvironment();
    WApplication app(*env);
    dialog = std::make_unique<WDialog>("kept");
    dialog->contents()->addNew<WText>("inside");
    dialog->show();
    std::string page;
    layerOf(app).htmlText(page);
  }
  EXPECT_EQ(nullptr, dialog->parent());
  EXPECT_FALSE(dialog->isRendered());
  EXPECT_TRUE(dialog->isAccessibleFromThisThread());
  dialog->accept();
  EXPECT_TRUE(dialog->isHidden());
  dialog.reset();
}

TEST(WDialog, DestroyedWhileShownLeavesThePage) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  detail::DialogLayer& layer = layerOf(app);
  auto dialog = std::make_unique<WDialog>();
  dialog->setId("dlg");
  dialog->show();
  std::string page;
  layer.htmlText(page);
  EXPECT_NE(std::string::npos, page.find("id=\"dlg\""));
  EXPECT_NE(std::string::npos, page.find("data-wt-modal"));
  dialog.reset();
  EXPECT_EQ(0u, layer.children().size());
  const std::vector<std::string> changes = widgettest::changes(layer);
  ASSERT_FALSE(changes.empty());
  EXPECT_NE(std::string::npos, changes.front().find("dlg"));
}

TEST(WMessageBox, StandardButtonsCloseItWithTheirResult) {
  WMessageBox box("Question", "Go on?", Icon::Question,
                  StandardButton::Yes | StandardButton::No | StandardButton::Cancel);
  EXPECT_EQ(StandardButton::Yes | StandardButton::No | StandardButton::Cancel,
            box.standardButtons());
  ASSERT_NE(nullptr, box.button(StandardButton::No));
  EXPECT_EQ(nullptr, box.button(StandardButton::Ok));
  EXPECT_EQ(3, box.footer()->count());
  EXPECT_EQ("Go on?", box.text().toUTF8());

  std::vector<std::string> order;
  box.finished().connect([&](DialogCode code) {
    order.push_back(code == DialogCode::Accepted ? "finished accepted" : "finished rejected");
  });
  box.buttonClicked().connect([&](StandardButton b) {
    order.push_back(b == StandardButton::No ? "clicked no" : "clicked other");
  });
  box.show();
  box.button(StandardButton::No)->clicked().emit(WMouseEvent());
  EXPECT_EQ((std::vector<std::string>{"finished accepted", "clicked no"}), order);
  EXPECT_EQ(StandardButton::No, box.buttonResult());
  EXPECT_TRUE(box.isHidden());

  box.show();
  box.reject();  // Escape or the close icon: no button
  EXPECT_EQ(StandardButton::None, box.buttonResult());
}

// Shown, a message box gives the focus to its default button (Ok or Yes, else the first), so
// that the button rather than the box shows the focus; with no button, the box keeps it.
TEST(WMessageBox, ShownItFocusesItsDefaultButton) {
  const struct {
    WFlags<StandardButton> buttons;
    StandardButton focused;
  } cases[] = {
      {StandardButton::Ok | StandardButton::Cancel, StandardButton::Ok},
      {StandardButton::Yes | StandardButton::No | StandardButton::Cancel, StandardButton::Yes},
      {StandardButton::Retry | StandardButton::Abort, StandardButton::Abort},
      {StandardButton::None, StandardButton::None},
  };
  for (const auto& c : cases) {
    const auto env = web::makeTestEnvironment();
    WApplication app(*env);
    WMessageBox box;
    box.setStandardButtons(c.buttons);
    box.show();
    for (StandardButton b : {StandardButton::Ok, StandardButton::Cancel, StandardButton::Yes,
                             StandardButton::No, StandardButton::Abort, StandardButton::Retry}) {
      if (WPushButton* button = box.button(b)) {
        EXPECT_EQ(b == c.focused, button->hasFocus()) << button->text().toUTF8();
      }
    }
    EXPECT_EQ(c.focused == StandardButton::None, box.hasFocus());
  }
}

TEST(WMessageBox, SettingButtonsAgainReplacesThemAndIgnoresUnknownBits) {
  WMessageBox box;
  box.setStandardButtons(StandardButton::Ok | StandardButton::Cancel);
  box.setStandardButtons(WFlags<StandardButton>(0x200 | 0x04));
  EXPECT_EQ(WFlags<StandardButton>(StandardButton::Yes), box.standardButtons());
  EXPECT_EQ(1, box.footer()->count());
}

// Regression test: a finished() slot that destroys the box must not see buttonClicked()
// reach the freed box.
TEST(WMessageBox, AFinishedSlotMayDestroyTheBox) {
  auto box = std::make_unique<WMessageBox>();
  box->setStandardButtons(StandardButton::Ok);
  bool clicked = false;
  box->finished().connect([&box](DialogCode) { box.reset(); });
  box->buttonClicked().connect([&clicked](StandardButton) { clicked = true; });
  WPushButton* ok = box->button(StandardButton::Ok);
  ok->clicked().emit(WMouseEvent());
  EXPECT_EQ(nullptr, box);
  EXPECT_FALSE(clicked);
}

}  // namespace

namespace {

// The size the page reports after the user resized the dialog, by whether it may be resized.
TEST(WDialog, TheSizeTheUserGivesItBecomesItsOwn) {
  struct Row {
    const char* name;
    bool resizable;
    std::vector<std::string> args;
    bool taken;
  } rows[] = {
      {"resizable", true, {"320", "200"}, true},
      {"not resizable", false, {"320", "200"}, false},
      {"no width", true, {"0", "200"}, false},
      {"not a number", true, {"wide", "200"}, false},
  };
  for (const Row& row : rows) {
    WDialog dialog;
    dialog.setResizable(row.resizable);
    std::vector<int> got;
    dialog.resized().connect([&got](int w, int h) { got = {w, h}; });
    // The page emits it from the window that implements the dialog.
    Signals::Impl::JSignalBase* signal = dialog.children().front()->findJSignal("resized");
    ASSERT_NE(nullptr, signal) << row.name;
    signal->processJavaScriptArgs(row.args);
    EXPECT_EQ(row.taken, !got.empty()) << row.name;
    EXPECT_EQ(row.taken ? WLength(320) : WLength::Auto, dialog.width()) << row.name;
  }
}

}  // namespace

namespace {

// A title and a message box's text are plain text: markup in them is shown, never run.
// A message box's text is XHTML, as a WText shows it (it was escaped, so the paragraphs of
// a message showed as tags); the filter still takes the script out. The title stays text.
TEST(WDialog, TitleIsPlainTextAndMessageTextIsFilteredMarkup) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WMessageBox box;
  box.setWindowTitle("<img src=x onerror=alert(1)>");
  box.setText("<p>First</p><p><b>Second</b><script>alert(2)</script></p>");
  box.show();
  const std::string page = widgettest::html(layerOf(app));
  EXPECT_EQ(std::string::npos, page.find("<img")) << page;
  EXPECT_EQ(std::string::npos, page.find("script")) << page;
  EXPECT_NE(std::string::npos, page.find("&lt;img src=x onerror=alert(1)&gt;")) << page;
  EXPECT_NE(std::string::npos, page.find("<p>First</p><p><b>Second</b></p>")) << page;
}

// The player's buttons and a message box's icons are icons of the icon font, not symbol
// characters a browser's fonts may lack; drawing them links the font's sheet.
TEST(WMessageBox, IconsAndAPlayersButtonsAreIconsOfTheIconFont) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  const struct {
    Icon icon;
    const char* name;
  } cases[] = {{Icon::Information, "fa-info-circle"},
               {Icon::Warning, "fa-exclamation-triangle"},
               {Icon::Critical, "fa-times-circle"},
               {Icon::Question, "fa-question-circle"}};
  for (const auto& c : cases) {
    WMessageBox box("T", "text", c.icon, StandardButton::Ok);
    box.show();
    const std::string page = widgettest::html(layerOf(app));
    EXPECT_NE(std::string::npos, page.find(std::string("<i class=\"fa ") + c.name + "\"")) << page;
  }
  WMediaPlayer* player = app.root()->addNew<WMediaPlayer>(MediaType::Audio);
  const std::string page = widgettest::html(*player);
  for (const char* icon : {"fa-play", "fa-pause", "fa-stop", "fa-volume-up", "fa-volume-off"})
    EXPECT_NE(std::string::npos, page.find(std::string("<i class=\"fa ") + icon + "\""))
        << icon << " in " << page;
  for (const char* glyph : {"\u25B6", "\u23F8", "\u23F9", "\U0001F50A", "\U0001F507"})
    EXPECT_EQ(std::string::npos, page.find(glyph)) << page;
  const auto& sheets = web::ApplicationAccess::state(app).styleSheets;
  EXPECT_EQ(1, std::count_if(sheets.begin(), sheets.end(), [](const auto& s) {
              return s.link.url().find("font-awesome.min.css") != std::string::npos;
            }));
}

}  // namespace
