#include "web/Selection.h"

#include <Wt/WApplication.h>

#include "web/ApplicationState.h"

namespace Wt::web {

TextSelection reportedSelection(const std::string& formName) {
  const WApplication* app = WApplication::instance();
  if (!app) return {};
  const ApplicationState& state = ApplicationAccess::state(*app);
  if (state.selectionOwner.empty() || state.selectionOwner != formName) return {};
  return state.selection;
}

}  // namespace Wt::web
