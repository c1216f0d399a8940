// What the layout groups share: handing a widget over to a layout, refused before the
// hand-over when the layout could not take it.
#pragma once

#include <Wt/WLayout.h>
#include <Wt/WWidget.h>

#include <memory>
#include <utility>

#include "core/hand_over.h"

namespace korvel {

/// Hands widget over to layout through add (given the std::unique_ptr), after the layout's
/// own check and then check (given the widget) have had their say; returns the Python
/// object, now a non-owning handle. A refusal leaves the widget with Python.
template <class Check, class Add>
nb::object hand_to_layout(Wt::WLayout &layout, ObjectHandOver<Wt::WWidget> &widget, Check check,
                          Add add) {
  return hand_over_checked(
      widget,
      [&](const Wt::WWidget &w) {
        layout.checkAdoptable(&w);
        check(w);
      },
      add);
}

}  // namespace korvel
