// Wt::WTemplate: a widget rendered from template text whose variables are bound to strings
// and widgets, with conditional blocks.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WString.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Wt {

/// What a template does to the widgets bound to it, with the variable's name.
enum class TemplateWidgetIdMode {
  None = 0,           ///< nothing
  SetObjectName = 1,  ///< sets the widget's object name to the variable's name
  SetId = 2,          ///< sets the widget's id to the variable's name
};

/// A widget made from template text (a div).
///
/// The text is XHTML (filtered as WText filters it, unless it is set as UnsafeXHTML) in
/// which ${name} is replaced by what is bound to name: a string (XHTML filtered, plain
/// text escaped, or unsafe XHTML as it is), or a widget, which renders in its place. A
/// variable may carry arguments, ${name class="x"}; names are made of letters, digits, _, -
/// and '.'. ${fun:args} calls a function added with addFunction(). ${<cond>} ... ${</cond>}
/// shows its content only while the condition is set; blocks nest. $${ writes ${. A name
/// bound to nothing shows as ??name??. Only the places of the text as it was set are places:
/// a '$' that filtered text decodes to is written as &#36;.
///
/// What a place writes goes in as its position allows. Between elements, as it is. In an
/// attribute's value (quoted or not), as text: quotes and markup escaped, and the attribute
/// written again double-quoted when the XHTML filter would keep it, with its whole value, on
/// its element (a javascript: href, an on* attribute, a toolkit id go), dropped otherwise.
/// Anywhere else in a tag (`<img ${attrs}>`), nothing; a widget is placed between elements
/// only. A string bound as UnsafeXHTML is written as it is wherever it is.
class WTemplate : public WInteractWidget {
 public:
  /// A template function: gets the arguments, writes its result; false if it cannot.
  using Function =
      std::function<bool(WTemplate* t, const std::vector<WString>& args, std::ostream& result)>;

  /// Creates an empty template.
  WTemplate();
  /// Creates a template with text (XHTML).
  explicit WTemplate(const WString& text);
  /// Destroys the template and the widgets bound to it.
  ~WTemplate() override;

  /// Returns the template text (filtered, for XHTML).
  virtual WString templateText() const;
  /// Sets the template text: XHTML is filtered (and shown as plain text when it is not
  /// well-formed), Plain is escaped, UnsafeXHTML is kept as it is.
  void setTemplateText(const WString& text, TextFormat textFormat = TextFormat::XHTML);

  /// Sets what is done to widgets bound from now on.
  void setWidgetIdMode(TemplateWidgetIdMode mode);
  /// Returns what is done to bound widgets.
  TemplateWidgetIdMode widgetIdMode() const { return widgetIdMode_; }

  /// Binds a string to varName (a widget bound to it is destroyed).
  virtual void bindString(const std::string& varName, const WString& value,
                          TextFormat textFormat = TextFormat::XHTML);
  /// Binds an integer's decimal text to varName.
  void bindInt(const std::string& varName, int value);
  /// Binds the empty string to varName.
  void bindEmpty(const std::string& varName);

  /// Binds a widget to varName, destroying what was bound to it; a null widget binds nothing.
  virtual void bindWidget(const std::string& varName, std::unique_ptr<WWidget> widget);
  /// Binds a widget to varName (see above) and returns it.
  template <class W>
  W* bindWidget(const std::string& varName, std::unique_ptr<W> widget) {
    W* result = widget.get();
    bindWidget(varName, std::unique_ptr<WWidget>(std::move(widget)));
    return result;
  }
  /// Creates a widget from args, binds it to varName and returns it.
  template <class W, class... Args>
  W* bindNew(const std::string& varName, Args&&... args) {
    return bindWidget(varName, std::make_unique<W>(std::forward<Args>(args)...));
  }

  /// Brings in removeWidget<Widget>(), which hands a widget back as its own type.
  using WWidget::removeWidget;
  /// Unbinds the widget bound to varName and hands it back (null when there is none).
  virtual std::unique_ptr<WWidget> removeWidget(const std::string& varName);
  /// Unbinds a bound widget and hands it back (null when it is not bound here).
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;

  /// Returns the widget bound to varName, or null.
  virtual WWidget* resolveWidget(const std::string& varName);

  /// Adds (or replaces) the function name, called by ${name:args}.
  void addFunction(const std::string& name, const Function& function);

  /// Sets a condition.
  void setCondition(const std::string& name, bool value);
  /// Returns a condition's value (false when it was never set).
  virtual bool conditionValue(const std::string& name) const;

  /// Removes every bound string, destroys every bound widget and unsets every condition.
  virtual void clear();
  /// Renders the template again (a function's or an override's result may have changed).
  virtual void refresh();

  /// Returns the bound widgets.
  std::vector<WWidget*> children() const override;

 protected:
  /// Writes what varName stands for: a bound widget's place, a bound string, or (through
  /// handleUnresolvedVariable()) ??varName??.
  virtual void resolveString(const std::string& varName, const std::vector<WString>& args,
                             std::ostream& result);
  /// Writes what an unbound varName shows: ??varName??.
  virtual void handleUnresolvedVariable(const std::string& varName,
                                        const std::vector<WString>& args, std::ostream& result);
  /// Applies a variable's arguments to its widget: class="a b" adds style classes.
  virtual void applyArguments(WWidget* widget, const std::vector<WString>& args);

  /// Renders the div with the substituted text, widgets in their places.
  void createDomElement(dom::DomElement& element) override;
  /// The bound widgets the text places, in order.
  int domChildCount() const override;
  /// The bound widgets the text places, in order.
  WWidget* domChild(int index) const override;
  /// Unbinds a bound widget being destroyed.
  void childDestroyed(WWidget* child) override;

 private:
  // What a place being resolved wrote: markup to write as its position allows, unsafe
  // markup written as it is, or a widget's marker.
  enum class PlaceKind { Markup, Unsafe, Widget };
  struct BoundString {
    std::string markup;   // ready to be written between elements
    bool unsafe = false;  // UnsafeXHTML: written as it is wherever it is
    bool operator==(const BoundString&) const = default;
  };

  WString text_;  // filtered, escaped or raw, as its format says
  TemplateWidgetIdMode widgetIdMode_ = TemplateWidgetIdMode::None;
  std::map<std::string, BoundString> strings_;
  std::map<std::string, std::unique_ptr<WWidget>> widgets_;
  std::map<std::string, Function> functions_;
  std::set<std::string> conditions_;
  std::vector<WWidget*> placed_;  // the widgets the last rendering put in place, in order
  bool placeInContent_ = true;    // whether the place being resolved is between elements
  PlaceKind placeKind_ = PlaceKind::Markup;

  void unbind(const std::string& varName);
  void forgetPlaced(const WWidget* widget);
  std::string substitute();
};

}  // namespace Wt
