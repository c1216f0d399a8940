// Helpers for the model tests: a recorder of every change signal of a model, and builders.
#pragma once

#include <Wt/WAbstractItemModel.h>
#include <Wt/WStandardItemModel.h>

#include <memory>
#include <string>
#include <vector>

namespace modeltest {

/// Writes every change signal of a model as one line: "name(parent row,first,last)".
struct Recorder {
  std::vector<std::string> log;

  explicit Recorder(Wt::WAbstractItemModel& m) {
    using Wt::WModelIndex;
    auto range = [this](const char* name) {
      return [this, name](const WModelIndex& p, int f, int l) {
        log.push_back(std::string(name) + "(" + std::to_string(p.row()) + "," + std::to_string(f) +
                      "," + std::to_string(l) + ")");
      };
    };
    m.rowsAboutToBeInserted().connect(range("rowsAboutToBeInserted"));
    m.rowsInserted().connect(range("rowsInserted"));
    m.rowsAboutToBeRemoved().connect(range("rowsAboutToBeRemoved"));
    m.rowsRemoved().connect(range("rowsRemoved"));
    m.columnsAboutToBeInserted().connect(range("columnsAboutToBeInserted"));
    m.columnsInserted().connect(range("columnsInserted"));
    m.columnsAboutToBeRemoved().connect(range("columnsAboutToBeRemoved"));
    m.columnsRemoved().connect(range("columnsRemoved"));
    m.dataChanged().connect([this](const WModelIndex& a, const WModelIndex& b) {
      log.push_back("dataChanged(" + std::to_string(a.row()) + "," + std::to_string(a.column()) +
                    "," + std::to_string(b.row()) + "," + std::to_string(b.column()) + ")");
    });
    m.headerDataChanged().connect([this](Wt::Orientation o, int f, int l) {
      log.push_back(std::string("headerDataChanged(") +
                    (o == Wt::Orientation::Horizontal ? "h" : "v") + "," + std::to_string(f) + "," +
                    std::to_string(l) + ")");
    });
    m.layoutAboutToBeChanged().connect([this] { log.push_back("layoutAboutToBeChanged"); });
    m.layoutChanged().connect([this] { log.push_back("layoutChanged"); });
    m.modelReset().connect([this] { log.push_back("modelReset"); });
  }

  std::string joined() const {
    std::string s;
    for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

/// A row of items with the given texts.
inline std::vector<std::unique_ptr<Wt::WStandardItem>> row(
    std::initializer_list<const char*> texts) {
  std::vector<std::unique_ptr<Wt::WStandardItem>> items;
  for (const char* t : texts) items.push_back(std::make_unique<Wt::WStandardItem>(t));
  return items;
}

/// A model of one column with the given texts.
inline std::shared_ptr<Wt::WStandardItemModel> column(std::initializer_list<const char*> texts) {
  auto m = std::make_shared<Wt::WStandardItemModel>();
  for (const char* t : texts) m->appendRow(row({t}));
  return m;
}

/// The Display text of every top-level row of column c.
inline std::string texts(const Wt::WAbstractItemModel& m, int c = 0,
                         const Wt::WModelIndex& parent = Wt::WModelIndex()) {
  std::string s;
  for (int r = 0; r < m.rowCount(parent); ++r)
    s += (r ? "," : "") + Wt::asString(m.index(r, c, parent).data()).toUTF8();
  return s;
}

}  // namespace modeltest
