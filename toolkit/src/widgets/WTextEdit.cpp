/*
 * Turns a text area into a TinyMCE rich-text editor, keeping its options as widget state and
 * sending them to the page as one JSON configuration. Plugin and tool bar strings are normalized
 * to space-separated words, and old tool bar button names are mapped to their current ones.
 * Free-form settings are converted from std::any-like values to JSON. createDomElement renders the
 * underlying textarea, then marks the element as a text edit and attaches the serialized
 * configuration. The editor script is requested both on construction and at render time, since no
 * application may exist when the widget is built.
 */
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>
#include <Wt/WApplication.h>
#include <Wt/WException.h>
#include <Wt/WTextEdit.h>

#include <cmath>
#include <sstream>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

// Words separated by commas or white space, joined with single spaces.
std::string spaced(const std::string& list) {
  // Example: "link,  lists\tcode," gives "link lists code"; runs of separators and trailing ones
  // never leave empty words.
  std::string out, word;
  auto flush = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += word;
    word.clear();
  };
  for (char c : list) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
      flush();
    else
      word += c;
  }
  flush();
  return out;
}

// A tool bar in TinyMCE 6's syntax: spaces between buttons, and the buttons that were
// renamed since TinyMCE 3 and 4 under their new names.
std::string toolBarText(const std::string& config) {
  // Pairs of an old name and the name that replaces it; a word that matches none passes through
  // unchanged.
  static const std::pair<const char*, const char*> renamed[] = {
      {"styleselect", "styles"},       {"formatselect", "blocks"},
      {"fontselect", "fontfamily"},    {"fontsizeselect", "fontsize"},
      {"justifyleft", "alignleft"},    {"justifycenter", "aligncenter"},
      {"justifyright", "alignright"},  {"justifyfull", "alignjustify"},
      {"forecolorpicker", "forecolor"}};
  std::istringstream words(spaced(config));
  std::string out, word;
  // Example: "bold,italic justifyleft" gives "bold italic alignleft".
  while (words >> word) {
    for (const auto& [old, now] : renamed)
      if (word == old) word = now;
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// A setting's value as JSON; false when it has none (an empty value, or a type the editor
// cannot take, which is left out rather than guessed at).
bool settingValue(const cpp17::any& value, Json::Value& out) {
  // An empty value is left out of the configuration.
  if (!value.has_value()) return false;
  const std::type_info& t = value.type();
  if (t == typeid(WString))
    out = Json::Value(cpp17::any_cast<const WString&>(value));
  else if (t == typeid(std::string))
    out = Json::Value(cpp17::any_cast<const std::string&>(value));
  else if (t == typeid(const char*))
    out = Json::Value(std::string(cpp17::any_cast<const char*>(value)));
  else if (t == typeid(bool))
    out = Json::Value(cpp17::any_cast<bool>(value));
  else if (t == typeid(int))
    out = Json::Value(cpp17::any_cast<int>(value));
  else if (t == typeid(long long))
    out = Json::Value(cpp17::any_cast<long long>(value));
  else if (t == typeid(long))
    out = Json::Value(static_cast<long long>(cpp17::any_cast<long>(value)));
  else if (t == typeid(double))
    out = Json::Value(cpp17::any_cast<double>(value));  // NaN and infinity are written as null
  else if (t == typeid(Json::Value))
    out = cpp17::any_cast<const Json::Value&>(value);
  else if (t == typeid(Json::Object))
    out = Json::Value(cpp17::any_cast<const Json::Object&>(value));
  else if (t == typeid(Json::Array))
    out = Json::Value(cpp17::any_cast<const Json::Array&>(value));
  else
    out = Json::Value(asString(value));
  return true;
}

}  // namespace

WTextEdit::WTextEdit() : WTextEdit(WString()) {}

WTextEdit::WTextEdit(const WString& text) : WTextArea(text) {
  // The editor is a block element, unlike the inline text area it extends.
  setInline(false);
  requireScript();
}

WTextEdit::~WTextEdit() = default;

void WTextEdit::requireScript() {
  // With no current application nothing is requested; createDomElement asks again when the widget
  // is rendered.
  if (WApplication* app = WApplication::instance()) app->require(kScriptUrl, "tinymce");
}

void WTextEdit::setStyleSheet(const std::string& uri) { assignAndRepaint(styleSheet_, uri); }

void WTextEdit::setExtraPlugins(const std::string& plugins) {
  assignAndRepaint(extraPlugins_, plugins);
}

void WTextEdit::setToolBar(int i, const std::string& config) {
  // Only tool bars 0 to 99 are accepted, which bounds how far the list can grow.
  if (i < 0 || i >= 100)
    throw WException("WTextEdit::setToolBar: no tool bar " + std::to_string(i));
  // Growing fills any gap with empty strings: setting only tool bar 2 also sends empty toolbar1
  // and toolbar2 entries.
  if (static_cast<std::size_t>(i) >= toolBars_.size()) toolBars_.resize(i + 1);
  toolBars_[i] = config;
  repaint();
}

const std::string WTextEdit::toolBar(int i) const {
  // An index that was never set reads as an empty string, the same as an empty tool bar.
  if (i < 0 || static_cast<std::size_t>(i) >= toolBars_.size()) return std::string();
  return toolBars_[i];
}

void WTextEdit::setConfigurationSetting(const std::string& name, const cpp17::any& value) {
  // An empty value removes the setting, so it drops out of the configuration.
  if (value.has_value())
    settings_[name] = value;
  else
    settings_.erase(name);
  repaint();
}

cpp17::any WTextEdit::configurationSetting(const std::string& name) const {
  auto found = settings_.find(name);
  return found == settings_.end() ? cpp17::any() : found->second;
}

void WTextEdit::setReadOnly(bool readOnly) { WTextArea::setReadOnly(readOnly); }

void WTextEdit::setPlaceholderText(const WString& placeholder) {
  WTextArea::setPlaceholderText(placeholder);
}

std::string WTextEdit::configurationJson() const {
  Json::Object config;
  // These two plugins are always loaded; extra ones are appended after them.
  std::string plugins = "link lists";
  for (const std::string& word : [&] {
         std::vector<std::string> words;
         std::istringstream in(spaced(extraPlugins_));
         for (std::string w; in >> w;) words.push_back(w);
         return words;
       }()) {
    if (word != "safari") plugins += " " + word;  // TinyMCE 3's only: gone since 4
  }
  config["plugins"] = Json::Value(plugins);
  // With no tool bar set, one default tool bar is used; tool bar i is sent as "toolbar" followed
  // by i + 1.
  if (toolBars_.empty()) {
    config["toolbar1"] =
        Json::Value("undo redo | styles | bold italic underline | bullist numlist | link");
  } else {
    for (std::size_t i = 0; i < toolBars_.size(); ++i)
      config["toolbar" + std::to_string(i + 1)] = Json::Value(toolBarText(toolBars_[i]));
  }
  config["menubar"] = Json::Value(false);
  config["branding"] = Json::Value(false);
  config["promotion"] = Json::Value(false);
  if (!styleSheet_.empty()) config["content_css"] = Json::Value(styleSheet_);
  if (!placeholderText().empty()) config["placeholder"] = Json::Value(placeholderText());
  // A disabled editor is also made read-only in the page.
  if (isReadOnly() || !isEnabled()) config["readonly"] = Json::Value(true);
  // Settings are written last, so a setting named like a key above, such as "menubar", replaces
  // that key's value.
  for (const auto& [name, value] : settings_) {
    Json::Value json;
    if (settingValue(value, json)) config[name] = json;
  }
  return Json::serialize(config, 0);
}

void WTextEdit::createDomElement(dom::DomElement& element) {
  WTextArea::createDomElement(element);
  requireScript();
  // The element is rendered as a textarea first, so the text is in place before the kind and
  // configuration are added.
  element.setKind("textedit");
  element.setAttribute(dom::attributes::config, configurationJson());
}

}  // namespace Wt
