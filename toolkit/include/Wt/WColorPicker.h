// Wt::WColorPicker: the browser's own colour input.
#pragma once

#include <Wt/WColor.h>
#include <Wt/WFormWidget.h>

#include <string>

namespace Wt {

/// A colour picker (<input type="color">). Its value is "#rrggbb": a colour with alpha or a
/// name is shown as its red, green and blue components. changed() is emitted when the user
/// has chosen (and closed the picker), colorInput() on every change on the way.
class WColorPicker : public WFormWidget {
 public:
  /// Creates a picker holding black.
  WColorPicker();
  /// Creates a picker holding color.
  explicit WColorPicker(const WColor& color);
  /// Destroys the picker.
  ~WColorPicker() override;

  /// Returns the colour.
  WColor color() const { return color_; }
  /// Sets the colour.
  void setColor(const WColor& color);

  /// Signal emitted on every change the user makes while picking.
  EventSignal<>& colorInput();

  /// Returns the colour as "#rrggbb".
  WString valueText() const override;
  /// Sets the colour from "#rrggbb" (other text is ignored).
  void setValueText(const WString& value) override;

  /// Takes the colour the browser reports ("#rrggbb"; anything else is ignored).
  void setFormData(const std::string& value) override;

  /// Returns color as the "#rrggbb" text of its components, each clamped to 0..255.
  static std::string hexText(const WColor& color);

 protected:
  /// Renders <input type="color" value="#rrggbb">.
  void createDomElement(dom::DomElement& element) override;

 private:
  WColor color_;
};

}  // namespace Wt
