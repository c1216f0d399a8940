// Wt::WTextEdit: a rich-text editor on TinyMCE.
#pragma once

#include <Wt/WAny.h>
#include <Wt/WTextArea.h>

#include <map>
#include <string>
#include <vector>

namespace Wt {

/// A rich-text (XHTML) editor: a <textarea> that the page turns into a TinyMCE 6 editor.
///
/// The toolkit serves TinyMCE from its resources (/resources/node_modules/tinymce/) and
/// loads it once per page. The editor's content comes back as the text area's value with
/// every event the page sends, as HTML that the browser produced: it is untrusted, so show
/// it again only as XHTML text (which the toolkit filters), never as UnsafeXHTML.
///
/// The editor's configuration (plugins, tool bars, style sheet, extra settings, read-only
/// state and placeholder) goes to the page as one JSON object that TinyMCE's init() gets;
/// a change after the editor is shown makes the page set the editor up again.
class WTextEdit : public WTextArea {
 public:
  /// Where the toolkit serves TinyMCE's script.
  static constexpr const char* kScriptUrl = "/resources/node_modules/tinymce/tinymce.min.js";

  /// Creates an empty editor.
  WTextEdit();
  /// Creates an editor holding text (XHTML).
  explicit WTextEdit(const WString& text);
  /// Destroys the editor.
  ~WTextEdit() override;

  /// Returns the major version of the TinyMCE the toolkit serves (6).
  int version() const { return 6; }

  /// Sets the style sheets shown inside the editor (TinyMCE's content_css; comma separated).
  void setStyleSheet(const std::string& uri);
  /// Returns the style sheets shown inside the editor.
  const std::string styleSheet() const { return styleSheet_; }

  /// Loads plugins on top of the default ones (names separated by commas or spaces).
  void setExtraPlugins(const std::string& plugins);
  /// Returns the extra plugins.
  const std::string extraPlugins() const { return extraPlugins_; }

  /// Configures tool bar i (0 is the first; TinyMCE's toolbar<i+1>). Buttons are separated by
  /// spaces, or by commas in the older syntax; "|" separates groups.
  void setToolBar(int i, const std::string& config);
  /// Returns the configuration of tool bar i ("" when it has none).
  const std::string toolBar(int i) const;

  /// Sets a TinyMCE setting: text (WString, std::string), bool, an integer, a double, or a
  /// Json value (object, array); an empty value removes the setting.
  void setConfigurationSetting(const std::string& name, const cpp17::any& value);
  /// Returns a setting's value (empty when it is not set).
  cpp17::any configurationSetting(const std::string& name) const;

  /// Returns the object the page gives TinyMCE's init(), as JSON text.
  std::string configurationJson() const;

  void setReadOnly(bool readOnly) override;
  void setPlaceholderText(const WString& placeholder) override;

 protected:
  /// Renders the <textarea> of the "textedit" kind with its configuration.
  void createDomElement(dom::DomElement& element) override;

 private:
  std::string styleSheet_;
  std::string extraPlugins_;
  std::vector<std::string> toolBars_;
  std::map<std::string, cpp17::any> settings_;

  void requireScript();
};

}  // namespace Wt
