// Wt::Chart::WAbstractChart, the base of the charts: a painted widget drawing an item model.
#pragma once

#include <Wt/WBrush.h>
#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WRectF.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <array>
#include <memory>
#include <vector>

namespace Wt {

class WAbstractItemModel;
class WPainter;

namespace Chart {

/// A chart: draws the Display values of an item model, repainting when the model changes.
class WAbstractChart : public WPaintedWidget {
 public:
  ~WAbstractChart() override;

  /// Sets the model; the chart repaints whenever it changes (data, headers, rows, columns,
  /// reset, layout).
  void setModel(const std::shared_ptr<WAbstractItemModel>& model);
  /// Returns the model, or null.
  const std::shared_ptr<WAbstractItemModel>& model() const { return model_; }

  /// Sets the title, written centred at the top.
  void setTitle(const WString& title);
  /// Returns the title.
  const WString& title() const { return title_; }

  /// Sets the brush the whole chart is filled with first (none by default).
  void setBackground(const WBrush& background);
  /// Returns the background brush.
  const WBrush& background() const { return background_; }

  /// Sets the padding in pixels between the plot area and the chart's edge on the sides
  /// given (bits other than the four sides are ignored).
  void setPlotAreaPadding(int padding, WFlags<Side> sides = AllSides);
  /// Returns the padding on one side (0 for a value that is not one of the four sides).
  int plotAreaPadding(Side side) const;

  /// When enabled, the padding is computed to fit the labels, titles and legend.
  void setAutoLayoutEnabled(bool enabled = true);
  /// Whether the padding is computed.
  bool isAutoLayoutEnabled() const { return autoLayout_; }

  /// Paints the chart in rectangle (the whole device when it is null).
  virtual void paint(WPainter& painter, const WRectF& rectangle = WRectF()) const = 0;

 protected:
  WAbstractChart();

  void paintEvent(WPaintDevice* paintDevice) override;

  /// The number of a model cell: its Display value as a number (text read in the C locale;
  /// NaN when it is missing or not a number).
  double modelNumber(int row, int column) const;
  /// The text of a model cell's Display value.
  WString modelText(int row, int column) const;
  /// A cell's colour under a role (ItemDataRole::BarBrushColor, ...): a WColor, or text
  /// naming one; the default colour when the cell has none.
  WColor modelColor(int row, int column, int role) const;
  /// A cell's number under a role (NaN when it has none).
  double modelNumber(int row, int column, int role) const;
  /// The text of a column's horizontal header.
  WString headerText(int column) const;
  /// The model's row count (0 without a model).
  int rowCount() const;
  /// The model's column count (0 without a model).
  int columnCount() const;

  /// The painter's rectangle for paint(): rectangle, or the device's when it is null.
  static WRectF paintRectangle(const WPainter& painter, const WRectF& rectangle);
  /// Fills the background and writes the title; returns the height the title takes.
  double paintBackgroundAndTitle(WPainter& painter, const WRectF& rectangle) const;

  /// Marks the chart for a repaint.
  void changed() { update(); }

 private:
  std::shared_ptr<WAbstractItemModel> model_;
  std::vector<Signals::connection> modelConnections_;
  WString title_;
  WBrush background_;
  std::array<int, 4> padding_;  // top, bottom, left, right
  bool autoLayout_ = false;

  void disconnectModel();
};

/// The colours the charts give series and slices that have none of their own.
WColor paletteColor(int index);

}  // namespace Chart
}  // namespace Wt
