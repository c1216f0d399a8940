// The web layer's side of widgets/detail/PageState.h.
#include "widgets/detail/PageState.h"

#include <Wt/WApplication.h>

#include "web/ApplicationState.h"

namespace Wt::detail {

DialogLayer* dialogLayerOf(WApplication& app) {
  return web::ApplicationAccess::state(app).dialogs.get();
}

void routeSignalsOf(WApplication& app, WObject& object) {
  web::ApplicationAccess::state(app).routeSignalsOf(object);
}

TextSelection reportedSelection(const std::string& formName) {
  const WApplication* app = WApplication::instance();
  if (!app) return {};
  const web::ApplicationState& state = web::ApplicationAccess::state(*app);
  if (state.selectionOwner.empty() || state.selectionOwner != formName) return {};
  return state.selection;
}

}  // namespace Wt::detail
