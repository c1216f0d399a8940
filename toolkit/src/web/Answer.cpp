#include "web/Answer.h"

#include "web/Json.h"

namespace Wt::web {

namespace {

void appendStrings(std::string& out, const char* member, std::vector<std::string>& items) {
  if (items.empty()) return;
  out += ",\"";
  out += member;
  out += "\":[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    appendJsonString(out, items[i]);
  }
  out += ']';
  items.clear();
}

}  // namespace

void appendOperations(std::string& out, const std::vector<dom::DomChange>& changes) {
  using K = dom::DomChange::Kind;
  out += '[';
  bool first = true;
  for (const dom::DomChange& c : changes) {
    if (!first) out += ',';
    first = false;
    out += "[\"";
    out += dom::operationName(c.kind);
    out += "\",";
    appendJsonString(out, c.id);
    switch (c.kind) {
      case K::SetText:
      case K::SetInnerHtml:
      case K::Show:
      case K::Hide:
      case K::Replace:
      case K::RunJavaScript:
        out += ',';
        appendJsonString(out, c.value);
        break;
      case K::SetAttribute:
      case K::SetProperty:
      case K::SetStyle:
      case K::AddListener:
      case K::RemoveListener:
        out += ',';
        appendJsonString(out, c.name);
        out += ',';
        appendJsonString(out, c.value);
        break;
      case K::RemoveAttribute:
      case K::AddClass:
      case K::RemoveClass:
        out += ',';
        appendJsonString(out, c.name);
        break;
      case K::Insert:
        out += ',';
        out += std::to_string(c.index < 0 ? 0 : c.index);
        out += ',';
        appendJsonString(out, c.value);
        break;
      case K::Remove:
      case K::Focus:
      case K::Blur:
        break;
    }
    out += ']';
  }
  out += ']';
}

void appendApplicationMembers(std::string& out, ApplicationState& st, const std::string& entryPath,
                              bool inPage) {
  if (const bool push = st.pushWanted(); push != st.updatesSent || inPage) {
    out += push ? ",\"updates\":true" : ",\"updates\":false";
    st.updatesSent = push;
  }
  if (inPage) {
    st.themeChanged = false;
    st.titleChanged = false;
    st.styleSheetsSent = st.styleSheets.size();
    st.scriptsSent = st.scripts.size();
  }
  if (st.titleChanged) {
    out += ",\"title\":";
    appendJsonString(out, st.title.toUTF8());
    st.titleChanged = false;
  }
  if (st.themeChanged) {
    // The whole list: the page drops the sheets of the theme before.
    out += ",\"theme\":[";
    bool first = true;
    for (const StyleSheet& sheet : themeStyleSheets(st)) {
      if (!first) out += ',';
      first = false;
      out += '[';
      appendJsonString(out, sheet.link.url());
      out += ',';
      appendJsonString(out, sheet.media);
      out += ']';
    }
    out += ']';
    st.themeChanged = false;
  }
  if (st.styleSheetsSent < st.styleSheets.size()) {
    out += ",\"css\":[";
    for (std::size_t i = st.styleSheetsSent; i < st.styleSheets.size(); ++i) {
      if (i > st.styleSheetsSent) out += ',';
      out += '[';
      appendJsonString(out, st.styleSheets[i].link.url());
      out += ',';
      appendJsonString(out, st.styleSheets[i].media);
      out += ']';
    }
    out += ']';
    st.styleSheetsSent = st.styleSheets.size();
  }
  if (st.scriptsSent < st.scripts.size()) {
    out += ",\"require\":[";
    for (std::size_t i = st.scriptsSent; i < st.scripts.size(); ++i) {
      if (i > st.scriptsSent) out += ',';
      out += '[';
      appendJsonString(out, st.scripts[i].url);
      out += ',';
      appendJsonString(out, st.scripts[i].symbol);
      out += ']';
    }
    out += ']';
    st.scriptsSent = st.scripts.size();
  }
  appendStrings(out, "before", st.javaScriptBefore);
  appendStrings(out, "after", st.javaScriptAfter);
  if (st.internalPathChanged) {
    out += ",\"ipath\":";
    appendJsonString(out, st.internalPath);
    out += ",\"url\":";
    appendJsonString(out, internalPathUrl(entryPath, st.internalPath));
    st.internalPathChanged = false;
  }
  if (!st.redirect.empty()) {
    out += ",\"redirect\":";
    appendJsonString(out, st.redirect);
    st.redirect.clear();
  }
  if (st.quit) out += ",\"quit\":true";
}

}  // namespace Wt::web
