// Wt::WQrCode: a painted widget showing the QR code of a text.
#pragma once

#include <Wt/WBrush.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WString.h>

#include <vector>

namespace Wt {

class WQrCode : public WPaintedWidget {
 public:
  /// How much of the code may be damaged and still read (more takes more squares).
  enum class ErrorCorrectionLevel { Low = 0, Medium = 1, Quartile = 2, High = 3 };

  /// An empty code (no message), squares of 5 pixels.
  WQrCode();
  /// The code of message, each square squareSize pixels wide, at the Low level.
  WQrCode(const std::string& message, double squareSize);
  /// The code of message at the level ecl, each square squareSize pixels wide.
  WQrCode(const std::string& message, ErrorCorrectionLevel ecl, double squareSize);

  /// Sets the text encoded (UTF-8).
  void setMessage(const std::string& message);
  /// Returns the text encoded.
  const std::string& message() const { return message_; }

  /// Sets the width of one square, in pixels.
  void setSquareSize(double size);
  /// Returns the width of one square, in pixels.
  double squareSize() const { return squareSize_; }

  /// Sets the error-correction level.
  void setErrorCorrectionLevel(ErrorCorrectionLevel ecl);
  /// Returns the error-correction level.
  ErrorCorrectionLevel errorCorrectionLevel() const { return ecl_; }

  /// Sets the brush the dark squares are painted with (solid black by default).
  void setBrush(const WBrush& brush);
  /// Returns the brush the dark squares are painted with.
  const WBrush& brush() const { return brush_; }

  /// Whether the message does not fit a QR code at the level set (nothing is painted then).
  bool error() const { return error_; }

  /// Returns the number of squares on a side (0 without a code).
  int moduleCount() const { return size_; }
  /// Whether the square at (x, y) is dark.
  bool isDark(int x, int y) const;

 protected:
  void paintEvent(WPaintDevice* paintDevice) override;

 private:
  std::string message_;
  ErrorCorrectionLevel ecl_ = ErrorCorrectionLevel::Low;
  double squareSize_ = 5.0;
  WBrush brush_;
  bool error_ = false;
  int size_ = 0;
  std::vector<bool> modules_;  // size_ * size_, row by row

  void encode();
  void layOut();  // the size from the squares, and a repaint
};

}  // namespace Wt
