// Helpers shared by the widget tests: making a widget with a fixed id, rendering a tree, and
// reading the change records it produces.
#pragma once

#include <Wt/WWidget.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/detail/Renderer.h"

namespace widgettest {

/// A new W made from args, with the given id.
template <class W, class... Args>
std::unique_ptr<W> make(const std::string& id, Args&&... args) {
  auto widget = std::make_unique<W>(std::forward<Args>(args)...);
  widget->setId(id);
  return widget;
}

/// The HTML of widget's subtree (rendering it).
inline std::string html(Wt::WWidget& widget) {
  std::string out;
  widget.htmlText(out);
  return out;
}

/// The change records of root's subtree since it was rendered or last collected, described.
inline std::vector<std::string> changes(Wt::WWidget& root) {
  std::vector<Wt::dom::DomChange> records;
  Wt::detail::collectChanges(root, records);
  std::vector<std::string> out;
  for (const Wt::dom::DomChange& c : records) out.push_back(Wt::dom::describe(c));
  return out;
}

}  // namespace widgettest
