// The QR code widget: the message is encoded by qrcodegen when it or the level changes, and
// painted as one path of the dark squares (a rectangle per run of them in a row).
#include <Wt/WLength.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WQrCode.h>

#include <qrcodegen/qrcodegen.hpp>

namespace Wt {

namespace {

qrcodegen::QrCode::Ecc eccOf(WQrCode::ErrorCorrectionLevel level) {
  switch (level) {
    case WQrCode::ErrorCorrectionLevel::Medium:
      return qrcodegen::QrCode::Ecc::MEDIUM;
    case WQrCode::ErrorCorrectionLevel::Quartile:
      return qrcodegen::QrCode::Ecc::QUARTILE;
    case WQrCode::ErrorCorrectionLevel::High:
      return qrcodegen::QrCode::Ecc::HIGH;
    case WQrCode::ErrorCorrectionLevel::Low:
      break;
  }
  return qrcodegen::QrCode::Ecc::LOW;
}

}  // namespace

WQrCode::WQrCode() : brush_(WColor(0, 0, 0)) { encode(); }

WQrCode::WQrCode(const std::string& message, double squareSize)
    : message_(message), squareSize_(squareSize), brush_(WColor(0, 0, 0)) {
  encode();
}

WQrCode::WQrCode(const std::string& message, ErrorCorrectionLevel ecl, double squareSize)
    : message_(message), ecl_(ecl), squareSize_(squareSize), brush_(WColor(0, 0, 0)) {
  encode();
}

void WQrCode::setMessage(const std::string& message) {
  if (message_ == message) return;
  message_ = message;
  encode();
}

void WQrCode::setSquareSize(double size) {
  if (squareSize_ == size) return;
  squareSize_ = size;
  encode();
}

void WQrCode::setErrorCorrectionLevel(ErrorCorrectionLevel ecl) {
  if (ecl_ == ecl) return;
  ecl_ = ecl;
  encode();
}

void WQrCode::setBrush(const WBrush& brush) {
  brush_ = brush;
  update();
}

bool WQrCode::isDark(int x, int y) const {
  if (x < 0 || y < 0 || x >= size_ || y >= size_) return false;
  return modules_[static_cast<std::size_t>(y) * size_ + x];
}

void WQrCode::encode() {
  error_ = false;
  size_ = 0;
  modules_.clear();
  if (!message_.empty()) {
    try {
      // Bytes as given: qrcodegen picks the numeric, alphanumeric or byte mode that fits.
      const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(message_.c_str(), eccOf(ecl_));
      size_ = code.getSize();
      modules_.resize(static_cast<std::size_t>(size_) * size_);
      for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
          modules_[static_cast<std::size_t>(y) * size_ + x] = code.getModule(x, y);
    } catch (const qrcodegen::data_too_long&) {
      error_ = true;  // nothing to paint; the flag says why
    }
  }
  const double side = size_ * (squareSize_ > 0 ? squareSize_ : 0);
  resize(WLength(side), WLength(side));
  update();
}

void WQrCode::paintEvent(WPaintDevice* paintDevice) {
  if (size_ == 0) return;
  WPainter painter(paintDevice);
  WPainterPath path;
  const double s = squareSize_;
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_;) {
      if (!isDark(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < size_ && isDark(end, y)) ++end;
      path.addRect(x * s, y * s, (end - x) * s, s);
      x = end;
    }
  }
  painter.fillPath(path, brush_);
}

}  // namespace Wt
