// Wt::WAbstractSpinBox: the base of the spin boxes, a line edit for a number in a range.
#pragma once

#include <Wt/WLineEdit.h>
#include <Wt/WString.h>

#include <string>

namespace Wt {

/// A number input (<input type="number"> with min, max and step) whose text is the value.
///
/// The value the browser reports is taken when it is a number within the range; other text
/// (empty, out of range) is kept as the text but leaves the value as it was, and the spin
/// box's own validator marks it invalid. The value-changed signal of the subclass is
/// emitted on the browser's change event, when the browser's value was taken.
class WAbstractSpinBox : public WLineEdit {
 public:
  /// Destroys the spin box.
  ~WAbstractSpinBox() override;

  /// Sets the text, and the value when the text is a number within the range.
  void setText(const WString& text) override;

  /// Takes the text the browser reports, and the value when it is a number within the range.
  void setFormData(const std::string& value) override;

 protected:
  /// Creates a spin box.
  WAbstractSpinBox();

  /// Renders <input type="number"> with min, max and step.
  void createDomElement(dom::DomElement& element) override;

  /// Takes text as the value if it is a number within the range; false leaves the value.
  virtual bool parseNumberValue(const std::string& text) = 0;
  /// Returns the value as text.
  virtual WString textFromValue() const = 0;
  /// Emits the value-changed signal with the value.
  virtual void signalValueChanged() = 0;
  /// Returns the min, max and step attributes (step "any" when there is no step).
  virtual void rangeAttributes(std::string& min, std::string& max, std::string& step) const = 0;
  /// Whether stepping past one end of the range wraps to the other.
  virtual bool wraps() const { return false; }

  /// Shows the value as the text (after the value or its format changed) and forgets a
  /// browser value not yet reported.
  void updateText();

 private:
  void onChange();

  bool browserValueTaken_ = false;  // since the last change event
};

}  // namespace Wt
