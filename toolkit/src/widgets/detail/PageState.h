// What the widgets read and change of their application's page-wide state, which the web
// layer above them keeps (web/ApplicationState.h). Declared here, defined by the web layer
// (web/PageState.cpp), so that the widgets name nothing of it.
#pragma once

#include <string>

namespace Wt {
class WApplication;
class WObject;
}  // namespace Wt

namespace Wt::detail {

class DialogLayer;

/// A selection in code points; start == end is the cursor alone, -1 when unknown.
struct TextSelection {
  int start = -1;  ///< where it starts
  int end = -1;    ///< where it ends: the cursor
};

/// Returns the layer where app shows its dialogs.
DialogLayer* dialogLayerOf(WApplication& app);

/// Lets the page of app emit the signals of object, which is no widget of the tree (a
/// browser notification).
void routeSignalsOf(WApplication& app, WObject& object);

/// Returns the selection the page last reported for the form element named formName, in
/// the current application; {-1, -1} when that element did not have the focus.
TextSelection reportedSelection(const std::string& formName);

}  // namespace Wt::detail
