// What the layout groups share: handing a widget over to a layout, refused before the
// hand-over when the layout could not take it.
#pragma once

#include <Wt/WLayout.h>
#include <Wt/WWidget.h>

#include <memory>
#include <utility>

#include "core/hand_over.h"

namespace korvel {

/// Raises RuntimeError when widget is the container of layout or one of its ancestors.
void check_no_cycle(const Wt::WLayout &layout, const Wt::WWidget *widget);

/// Hands widget over to layout through add (given the std::unique_ptr), after check (given
/// the widget) has had its say; returns the Python object, now a non-owning handle. A
/// refusal leaves the widget with Python.
template <class Check, class Add>
nb::object hand_to_layout(Wt::WLayout &layout, ObjectHandOver<Wt::WWidget> &widget, Check check,
                          Add add) {
  if (widget.object.is_none()) throw nb::type_error("a widget is required, not None");
  if (!widget.pointer) (void)widget.hand_over();  // raises RuntimeError "std::bad_cast"
  check_no_cycle(layout, widget.pointer);
  check(*widget.pointer);
  HandOver<Wt::WWidget> child = widget.hand_over();
  add(child.take());
  return child.give();
}

}  // namespace korvel
