// Themes: the classes each theme gives the toolkit's widgets, the style sheets it links,
// what a change of theme sends to a page that has rendered, and the names a CSS theme takes.
#include <Wt/WApplication.h>
#include <Wt/WBadge.h>
#include <Wt/WBootstrap2Theme.h>
#include <Wt/WBootstrap3Theme.h>
#include <Wt/WBootstrap5Theme.h>
#include <Wt/WCheckBox.h>
#include <Wt/WComboBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WCssTheme.h>
#include <Wt/WDateEdit.h>
#include <Wt/WDialog.h>
#include <Wt/WEnvironment.h>
#include <Wt/WFileUpload.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPanel.h>
#include <Wt/WProgressBar.h>
#include <Wt/WPushButton.h>
#include <Wt/WSlider.h>
#include <Wt/WTable.h>
#include <Wt/WText.h>
#include <Wt/WTextArea.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dom/DomChange.h"
#include "web/Answer.h"
#include "web/ApplicationState.h"
#include "web/Environment.h"
#include "widgets/detail/Renderer.h"

using namespace Wt;

namespace {

using ThemeMaker = std::function<std::shared_ptr<WTheme>()>;
using WidgetMaker = std::function<std::unique_ptr<WWidget>()>;

// Returns a maker rather than a theme, so each case or loop pass that calls it gets a new theme
// object. The lambda copies args by value, so theme<WCssTheme>("polished") builds a WCssTheme from
// "polished" each time it is called.
template <class T, class... A>
ThemeMaker theme(A... args) {
  return [=] { return std::make_shared<T>(args...); };
}

// Makes a default-constructed W on each call, so no widget is shared between renders.
template <class W>
WidgetMaker widget() {
  return [] { return std::make_unique<W>(); };
}

// The button gets btn-primary before any theme styles it; the bs5 case expects "btn-primary btn",
// with the widget's own class first and no btn-secondary added.
WidgetMaker primaryButton() {
  return [] {
    auto b = std::make_unique<WPushButton>("Go");
    b->addStyleClass("btn-primary");
    return b;
  };
}

// The HTML of widget alone, rendered inside an application that has the theme.
std::string renderWith(const ThemeMaker& makeTheme, const WidgetMaker& makeWidget) {
  // A fresh environment and application on every call, so nothing a theme or widget sets carries
  // over to the next case.
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  // An empty ThemeMaker leaves the application's default theme, which gives a button Wt-btn. A
  // maker that returns a null pointer sets no theme at all, which leaves the button bare. The
  // first two cases check both paths.
  if (makeTheme) app.setTheme(makeTheme());
  app.root()->addWidget(makeWidget());
  std::string html;
  std::vector<dom::DomChange> actions;
  // Only the root is rendered; the DOM actions the renderer also produces are collected and then
  // dropped.
  detail::renderHtml(*app.root(), html, actions);
  return html;
}

// Expects every text of present in html and none of absent; row names the case.
void expectMarkup(const std::string& html, const std::vector<std::string>& present,
                  const std::vector<std::string>& absent, std::string_view row = {}) {
  // With row "bs5 slider", each failure message starts "bs5 slider: ", so a failing case can be
  // found in the table.
  const std::string at = row.empty() ? std::string() : std::string(row) + ": ";
  for (const std::string& p : present)
    EXPECT_NE(std::string::npos, html.find(p)) << at << "no " << p << " in " << html;
  for (const std::string& a : absent)
    EXPECT_EQ(std::string::npos, html.find(a)) << at << a << " in " << html;
}

// One table row: a label, a theme maker (possibly empty), a widget maker, and the fragments that
// must and must not occur.
struct ClassCase {
  const char* row;
  ThemeMaker theme;
  WidgetMaker widget;
  std::vector<std::string> present;  // fragments the HTML has
  std::vector<std::string> absent;   // and has not
};

// Each check is a substring search, so a present entry that ends with a quote, like class=\"btn\",
// pins the whole class attribute. A fragment without the quote only needs to appear somewhere in
// the markup.
TEST(WebTheme, GivesEachWidgetItsThemesClasses) {
  const ClassCase cases[] = {
      {"no theme set: the default theme's button",
       nullptr,
       widget<WPushButton>(),
       {"class=\"Wt-btn\""},
       {"btn "}},
      {"no theme at all: a bare button",
       [] { return std::shared_ptr<WTheme>(); },
       widget<WPushButton>(),
       {"<button"},
       {"btn", "Wt-btn"}},
      {"bs5 button",
       theme<WBootstrap5Theme>(),
       widget<WPushButton>(),
       {"class=\"btn btn-secondary\""},
       {}},
      {"bs5 button with its own variant",
       theme<WBootstrap5Theme>(),
       primaryButton(),
       {"class=\"btn-primary btn\""},
       {"btn-secondary"}},
      {"bs5 line edit", theme<WBootstrap5Theme>(), widget<WLineEdit>(), {"form-control"}, {}},
      {"bs5 text area", theme<WBootstrap5Theme>(), widget<WTextArea>(), {"form-control"}, {}},
      {"bs5 combo box",
       theme<WBootstrap5Theme>(),
       widget<WComboBox>(),
       {"form-select"},
       {"form-control"}},
      {"bs5 check box",
       theme<WBootstrap5Theme>(),
       widget<WCheckBox>(),
       {"class=\"form-check\"", "form-check-input"},
       {"form-control"}},
      {"bs5 slider",
       theme<WBootstrap5Theme>(),
       widget<WSlider>(),
       {"form-range"},
       {"form-control"}},
      {"bs5 date edit: its input, not its span",
       theme<WBootstrap5Theme>(),
       widget<WDateEdit>(),
       {"data-wt class=\"form-control\" type=\"text\""},
       {"Wt-dateedit form-control"}},
      {"bs5 file upload",
       theme<WBootstrap5Theme>(),
       widget<WFileUpload>(),
       {"class=\"form-control\" type=\"file\""},
       {}},
      {"bs3 file upload: styled by its tag",
       theme<WBootstrap3Theme>(),
       widget<WFileUpload>(),
       {"type=\"file\""},
       {"form-control"}},
      {"bs5 table", theme<WBootstrap5Theme>(), widget<WTable>(), {"class=\"table\""}, {}},
      {"bs5 progress bar",
       theme<WBootstrap5Theme>(),
       widget<WProgressBar>(),
       {"Wt-progressbar progress", "Wt-pgb-bar progress-bar"},
       {}},
      {"bs5 text: nothing", theme<WBootstrap5Theme>(), widget<WText>(), {"<span"}, {"class="}},
      {"bs3 button",
       theme<WBootstrap3Theme>(),
       widget<WPushButton>(),
       {"class=\"btn btn-default\""},
       {}},
      {"bs3 combo box", theme<WBootstrap3Theme>(), widget<WComboBox>(), {"form-control"}, {}},
      {"bs3 check box: no classes",
       theme<WBootstrap3Theme>(),
       widget<WCheckBox>(),
       {},
       {"form-check"}},
      {"bs2 button", theme<WBootstrap2Theme>(), widget<WPushButton>(), {"class=\"btn\""}, {"btn-"}},
      {"bs2 line edit: styled by its tag",
       theme<WBootstrap2Theme>(),
       widget<WLineEdit>(),
       {},
       {"form-control"}},
      {"bs2 progress bar",
       theme<WBootstrap2Theme>(),
       widget<WProgressBar>(),
       {"Wt-pgb-bar bar"},
       {}},
      {"css button",
       theme<WCssTheme>("polished"),
       widget<WPushButton>(),
       {"class=\"Wt-btn\""},
       {"btn "}},
      {"css table", theme<WCssTheme>("default"), widget<WTable>(), {"class=\"Wt-table\""}, {}},
      {"bs5 badge",
       theme<WBootstrap5Theme>(),
       widget<WBadge>(),
       {"class=\"badge bg-secondary\""},
       {}},
      {"bs3 badge", theme<WBootstrap3Theme>(), widget<WBadge>(), {"class=\"badge\""}, {}},
      {"css badge", theme<WCssTheme>("polished"), widget<WBadge>(), {"class=\"Wt-badge\""}, {}},
      {"bs5 badge without the default style",
       theme<WBootstrap5Theme>(),
       [] {
         auto badge = std::make_unique<WBadge>("3");
         badge->setUseDefaultStyle(false);
         return badge;
       },
       {"<span"},
       {"badge"}},
  };
  // Each row renders in its own application through renderWith, so the order of the rows does not
  // matter.
  for (const ClassCase& c : cases) {
    expectMarkup(renderWith(c.theme, c.widget), c.present, c.absent, c.row);
  }
}

// The HTML of the page's dialogs, one dialog with a footer button shown, under the theme.
std::string renderDialogWith(const ThemeMaker& makeTheme) {
  // Unlike renderWith, this calls makeTheme unconditionally, so it must be given a non-empty
  // maker.
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  app.setTheme(makeTheme());
  WDialog dialog("Title");
  // Making the dialog closable adds the close icon whose class the cases check: btn-close under
  // Bootstrap 5, close under Bootstrap 3.
  dialog.setClosable(true);
  dialog.footer()->addNew<WPushButton>("OK");
  dialog.show();
  std::string html;
  std::vector<dom::DomChange> actions;
  // The dialog is not added to the root, so this renders the application state's dialogs
  // container, where the cases expect the shown dialog's markup.
  detail::renderHtml(*web::ApplicationAccess::state(app).dialogs, html, actions);
  return html;
}

// Each row names the Bootstrap or plain classes that a dialog's window, title bar, body, footer,
// close icon and footer button should carry under that theme.
TEST(WebTheme, StylesADialogsPartsByTheirRoles) {
  const struct {
    ThemeMaker theme;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {theme<WBootstrap5Theme>(),
       {"Wt-dialog modal-content", "titlebar modal-header", "body modal-body",
        "footer modal-footer", "closeicon btn-close", "btn btn-secondary"},
       {"closeicon close\""}},
      {theme<WBootstrap3Theme>(),
       {"Wt-dialog modal-content", "titlebar modal-header", "closeicon close", "btn btn-default"},
       {}},
      // Bootstrap 2's modal is a fixed box of its own size: the theme's sheet styles the window.
      {theme<WBootstrap2Theme>(),
       {"titlebar modal-header", "footer modal-footer"},
       {"modal-content"}},
      {theme<WCssTheme>("default"), {"class=\"titlebar\"", "Wt-btn"}, {"modal-"}},
  };
  // expectMarkup gets no row label here, so a failure message shows only the fragment and the
  // HTML.
  for (const auto& c : cases) {
    expectMarkup(renderDialogWith(c.theme), c.present, c.absent);
  }
}

// Bootstrap 5 styles a panel as a card, while Bootstrap 3 uses panel classes. Each case rules out
// the other theme's names to show they are not mixed.
TEST(WebTheme, StylesAPanelsPartsByTheirRoles) {
  const struct {
    ThemeMaker theme;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {theme<WBootstrap5Theme>(),
       {"Wt-panel card\"", "Wt-panel-title card-header", "Wt-panel-body card-body"},
       {"panel-heading", "panel-default"}},
      {theme<WBootstrap3Theme>(),
       {"Wt-panel panel panel-default", "Wt-panel-title panel-heading", "Wt-panel-body panel-body"},
       {"card"}},
      {theme<WCssTheme>("default"), {"class=\"Wt-panel\"", "class=\"Wt-panel-body\""}, {"card"}},
  };
  for (const auto& c : cases) {
    const std::string html = renderWith(c.theme, [] {
      auto panel = std::make_unique<WPanel>();
      // Setting a title gives the panel the title bar that the Wt-panel-title fragments look for.
      panel->setTitle("Title");
      return panel;
    });
    expectMarkup(html, c.present, c.absent);
  }
}

// Whatever role the widget takes, the expected markup is matched exactly from the id through the
// closing tag. A role with no class must therefore leave no class attribute at all.
TEST(WebTheme, AWidgetIsStyledByTheRoleItDeclares) {
  // Any widget may take a role; one no theme knows is none.
  const struct {
    // Some cases use roles outside the named ones: -1, 1000 and ThemeRoleCount itself. All of
    // these must render as if the widget had no role.
    int role;
    const char* html;
  } cases[] = {
      {DialogBody, "<div id=\"w\" data-wt class=\"modal-body\"></div>"},
      {TableRole, "<div id=\"w\" data-wt class=\"table\"></div>"},
      {NoThemeRole, "<div id=\"w\" data-wt></div>"},
      {ThemeRoleCount, "<div id=\"w\" data-wt></div>"},
      {-1, "<div id=\"w\" data-wt></div>"},
      {1000, "<div id=\"w\" data-wt></div>"},
  };
  for (const auto& c : cases) {
    // The lambda captures c by reference. This holds because renderWith calls the lambda right
    // away, before the loop moves on to the next case.
    const std::string html = renderWith(theme<WBootstrap5Theme>(), [&] {
      auto w = std::make_unique<WContainerWidget>();
      w->setId("w");
      w->setThemeRole(c.role);
      return w;
    });
    EXPECT_NE(std::string::npos, html.find(c.html)) << c.role << ": " << html;
  }
}

// The order of the URLs is checked, not just the set, because the whole vector is compared. In the
// Bootstrap cases the framework sheet comes first and the theme's own wt.css comes last.
TEST(WebTheme, NamesItsStyleSheets) {
  const char* const kCommon = "/resources/themes/common/wt.css";
  const char* const kPlain = "/resources/themes/common/plain.css";
  const char* const kBootstrap = "/resources/themes/common/bootstrap.css";
  const struct {
    ThemeMaker theme;
    const char* name;
    std::vector<std::string> sheets;
  } cases[] = {
      {theme<WCssTheme>("default"),
       "default",
       {kCommon, kPlain, "/resources/themes/default/wt.css"}},
      {theme<WCssTheme>("polished"),
       "polished",
       {kCommon, kPlain, "/resources/themes/polished/wt.css"}},
      // A theme the application serves has no part in the toolkit's shared sheets.
      {theme<WCssTheme>("mine"), "mine", {"/resources/themes/mine/wt.css"}},
      {theme<WBootstrap5Theme>(),
       "bootstrap5",
       {"/resources/node_modules/bootstrap5/dist/css/bootstrap.min.css", kCommon, kBootstrap,
        "/resources/themes/bootstrap5/wt.css"}},
      {theme<WBootstrap3Theme>(),
       "bootstrap3",
       {"/resources/node_modules/bootstrap3/dist/css/bootstrap.min.css", kCommon, kBootstrap,
        "/resources/themes/bootstrap3/wt.css"}},
      {theme<WBootstrap2Theme>(),
       "bootstrap2",
       {"/resources/node_modules/bootstrap2/docs/assets/css/bootstrap.css", kCommon, kBootstrap,
        "/resources/themes/bootstrap2/wt.css"}},
  };
  for (const auto& c : cases) {
    const auto t = c.theme();
    EXPECT_EQ(c.name, t->name());
    // The resources URL is built from the name. For example, name "default" gives
    // "/resources/themes/default/".
    EXPECT_EQ("/resources/themes/" + std::string(c.name) + "/", t->resourcesUrl());
    std::vector<std::string> urls;
    for (const WLinkedCssStyleSheet& s : t->styleSheets()) {
      urls.push_back(s.link.url());
      // Every linked sheet of every theme here has media "all".
      EXPECT_EQ("all", s.media) << c.name;
    }
    EXPECT_EQ(c.sheets, urls) << c.name;
  }
}

// Letters, digits, '-', '_' and an inner '.' are all accepted, as "my-theme_2" and "v1.2" show.
TEST(WebTheme, CssThemeTakesOnlyPlainNames) {
  for (const char* name : {"default", "polished", "my-theme_2", "v1.2"})
    EXPECT_NO_THROW(WCssTheme{name}) << name;
  // Each of these could name a file outside the themes folder, or nothing at all.
  for (const char* name :
       {"", ".", "..", "../etc", "a/b", "a\\b", ".hidden", "a b", "%2e%2e", "a\nb"})
    EXPECT_THROW(WCssTheme{name}, std::invalid_argument) << name;
  // The name is 65 plain letters, with nothing else wrong with it, so only its length can cause
  // the rejection.
  EXPECT_THROW(WCssTheme(std::string(65, 'a')), std::invalid_argument);
}

// A theme change after the first render is checked two ways: the DOM changes it sends, and the
// theme member written for the page.
TEST(WebTheme, ChangedAfterRenderingSendsTheSheetsAndTheClassesOnly) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  // The button's pointer is kept so its id can be compared with every change collected below.
  auto* button = app.root()->addNew<WPushButton>("Go");
  app.root()->addNew<WText>("text");
  std::string html;
  std::vector<dom::DomChange> actions;
  // The page is rendered before the theme changes, so what collectChanges finds afterwards is only
  // what the change caused.
  detail::renderHtml(*app.root(), html, actions);
  web::ApplicationState& st = web::ApplicationAccess::state(app);
  std::string members;
  // The members are written once for the rendered page, with true, before any theme change. The
  // later calls pass false, and a theme entry is expected in them only after a real change.
  web::appendApplicationMembers(members, st, "/", true);

  app.setTheme(std::make_shared<WBootstrap5Theme>());
  std::vector<dom::DomChange> changes;
  // The WText on the page takes no class from either theme, so every change found must belong to
  // the button.
  detail::collectChanges(*app.root(), changes);
  // The default theme's class off the button, Bootstrap's two on, nothing else.
  std::vector<std::string> swapped;
  for (const dom::DomChange& c : changes) {
    EXPECT_EQ(button->id(), c.id);
    // Each change is encoded as "+name" or "-name". For example, removing Wt-btn becomes
    // "-Wt-btn".
    swapped.push_back(std::string(c.kind == dom::DomChange::Kind::AddClass ? "+" : "-") + c.name);
  }
  // The old theme's class is removed first, then Bootstrap's two classes are added in order.
  EXPECT_EQ((std::vector<std::string>{"-Wt-btn", "+btn", "+btn-secondary"}), swapped);
  members.clear();
  web::appendApplicationMembers(members, st, "/", false);
  // The theme member lists each sheet as a [url, media] pair, in the same order styleSheets()
  // gives for Bootstrap 5 in NamesItsStyleSheets.
  EXPECT_NE(std::string::npos,
            members.find("\"theme\":[[\"/resources/node_modules/bootstrap5/dist/css/"
                         "bootstrap.min.css\",\"all\"],[\"/resources/themes/common/wt.css\","
                         "\"all\"],[\"/resources/themes/common/bootstrap.css\",\"all\"],"
                         "[\"/resources/themes/bootstrap5/wt.css\",\"all\"]]"))
      << members;

  // The same theme again is no change; another one takes the old classes away.
  app.setTheme(app.theme());
  // Before this, the same theme object was set again; writing the members now must not include a
  // theme entry.
  members.clear();
  web::appendApplicationMembers(members, st, "/", false);
  EXPECT_EQ(std::string::npos, members.find("theme")) << members;
  // Switching away from Bootstrap 5 should undo its classes on the button, not leave them next to
  // the new theme's.
  app.setTheme(std::make_shared<WCssTheme>("polished"));
  changes.clear();
  detail::collectChanges(*app.root(), changes);
  std::vector<std::string> seen;
  for (const dom::DomChange& c : changes)
    seen.push_back(std::string(c.kind == dom::DomChange::Kind::AddClass ? "+" : "-") + c.name);
  // Both Bootstrap classes come off, in the order they were added, before the plain theme's Wt-btn
  // goes on.
  EXPECT_EQ((std::vector<std::string>{"-btn", "-btn-secondary", "+Wt-btn"}), seen);
}

}  // namespace
