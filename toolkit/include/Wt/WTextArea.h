// Wt::WTextArea: a multi-line text input.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WString.h>

namespace Wt {

/// A multi-line text input (<textarea>), 20 columns by 5 rows unless set otherwise.
class WTextArea : public WFormWidget {
 public:
  /// Creates an empty text area.
  WTextArea();
  /// Creates a text area holding text.
  explicit WTextArea(const WString& text);
  /// Destroys the text area.
  ~WTextArea() override;

  /// Sets the content.
  virtual void setText(const WString& text);
  /// Returns the content.
  const WString& text() const { return text_; }

  /// Sets the width in characters (20 by default).
  void setColumns(int columns);
  /// Returns the width in characters.
  int columns() const { return columns_; }

  /// Sets the height in lines (5 by default).
  void setRows(int rows);
  /// Returns the height in lines.
  int rows() const { return rows_; }

  /// Returns where the selected text starts (in characters), or -1 when none is selected or
  /// the text area did not have the focus at the last event.
  int selectionStart() const;
  /// Returns the selected text (empty when none).
  WString selectedText() const;
  /// Whether text was selected at the last event.
  bool hasSelectedText() const;
  /// Returns the cursor position (in characters), or -1 when the text area did not have the
  /// focus at the last event.
  int cursorPosition() const;

  /// Returns the content.
  WString valueText() const override { return text_; }
  /// Sets the content.
  void setValueText(const WString& value) override { setText(value); }

  /// Takes the content the browser reports, which the page already shows.
  void setFormData(const std::string& value) override;

 protected:
  /// Renders <textarea rows cols> with the content as its value.
  void createDomElement(dom::DomElement& element) override;

 private:
  WString text_;
  int columns_ = 20;
  int rows_ = 5;
};

}  // namespace Wt
