// Wt::WLineEdit: a single-line text input.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

namespace Wt {

/// How a line edit shows what is typed.
enum class EchoMode {
  Normal,    ///< the text as it is
  Password,  ///< a mask character per character
};

/// A single-line text input (<input type="text">).
class WLineEdit : public WFormWidget {
 public:
  /// Creates an empty line edit.
  WLineEdit();
  /// Creates a line edit holding content.
  explicit WLineEdit(const WString& content);
  /// Destroys the line edit.
  ~WLineEdit() override;

  /// Sets the width in characters (10 by default; 0 or less leaves it to the browser).
  void setTextSize(int chars);
  /// Returns the width in characters.
  int textSize() const;

  /// Sets the content.
  virtual void setText(const WString& text);
  /// Returns the content.
  const WString& text() const;

  /// Returns the content as shown: a '*' per character in Password mode.
  WString displayText() const;

  /// Sets the most characters the user can enter (-1, the default, for no limit).
  virtual void setMaxLength(int length);
  /// Returns the most characters the user can enter (-1 for no limit).
  int maxLength() const;

  /// Sets how typed text is shown.
  void setEchoMode(EchoMode echoMode);
  /// Returns how typed text is shown.
  EchoMode echoMode() const;

  /// Signal emitted on every edit the user makes.
  EventSignal<>& textInput();

  /// Returns the content.
  WString valueText() const override;
  /// Sets the content.
  void setValueText(const WString& value) override;

  /// Takes the content the browser reports, which the page already shows.
  void setFormData(const std::string& value) override;

 protected:
  /// Renders <input> with type, value, size and maxlength.
  void createDomElement(dom::DomElement& element) override;
  /// Makes input the <input> of this line edit (for widgets that nest it).
  void renderInput(dom::DomElement& input) const;

 private:
  WString text_;
  int textSize_ = 10;
  int maxLength_ = -1;
  EchoMode echoMode_ = EchoMode::Normal;
};

}  // namespace Wt
