// The selection of the focused text field, as the page reported it with the event being
// handled (or the last one): what WTextArea's selection members read.
#pragma once

#include <string>

namespace Wt::web {

/// A selection in code points; start == end is the cursor alone, -1 when unknown.
struct TextSelection {
  int start = -1;  ///< where it starts
  int end = -1;    ///< where it ends: the cursor
};

/// Returns the selection the page last reported for the form element named formName, in
/// the current application; {-1, -1} when that element did not have the focus.
TextSelection reportedSelection(const std::string& formName);

}  // namespace Wt::web
